/*
 * Turns raw finger events into per-frame touch records and a primary pointer that stands in for
 * the mouse. FingerDown, FingerMove, FingerUp and CancelAll only alter the finger list; BeginFrame
 * then turns it into the frame view and queues the same records for fixed steps. BeginFixedStep
 * builds a second view from that queue, and the getters read it until EndFixedStep switches them
 * back to the frame view. Everything lives in one shared State, so device events must arrive
 * before the BeginFrame that is to report them.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace tt {
namespace {

struct Finger {
    int64_t device = 0;
    int id = 0;
    Vec2 pos, lastPos;
    bool began = true;        // went down; Began not reported yet
    bool ended = false;       // lifted (or cancelled); End not reported yet
    bool canceled = false;
    bool reportedEnd = false; // End was reported; gone next frame
};

// What components read: the frame's records, or inside a fixed step that step's.
struct View {
    std::vector<Touch> touches;
    bool primaryDown = false, primaryPressed = false, primaryReleased = false;
    Vec2 primaryPos;
};

// A finger as the fixed steps see it: its Began and End wait for the next fixed step (a frame
// may have none), each shown to one step only; moves in between add up.
struct FixedFinger {
    int id = 0;
    // A tap whose Began and Ended both arrive before a fixed step fills two entries: the first
    // step shows Began, the second Ended, and the third drops the finger.
    std::vector<Touch> edges;  // Began / Ended / Canceled not shown yet, oldest first
    bool shownDown = false;    // a fixed step has shown its Began
    Vec2 pos, delta;
};

struct State {
    std::vector<Finger> fingers;
    View frame, fixed;
    bool inFixedStep = false;
    std::vector<FixedFinger> fixedFingers;
};

State& st() {
    static State s;
    return s;
}

// A lifted finger frees its id at once, even before its End is reported, so a new finger may take
// the id in the same frame.
bool idHeld(int id) {
    return std::any_of(st().fingers.begin(), st().fingers.end(),
                       [&](const Finger& f) { return f.id == id && !f.ended && !f.reportedEnd; });
}

Finger* byDevice(int64_t device) {
    for (auto& f : st().fingers)
        if (f.device == device && !f.ended && !f.reportedEnd) return &f;
    return nullptr;
}

const View& view() { return st().inFixedStep ? st().fixed : st().frame; }

// Keeps one entry per id. The reference is good only until the next call, since push_back may move
// the list.
FixedFinger& fixedFinger(int id) {
    auto& list = st().fixedFingers;
    for (auto& f : list)
        if (f.id == id) return f;
    list.push_back({id, {}, false, {}, {}});
    return list.back();
}

// This frame's records, kept for the fixed steps to come.
void feedFixed(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
        FixedFinger& f = fixedFinger(t.fingerId);
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            f.edges.push_back(t);
            // The last stretch before the lift counts too: moves of 3 and 2 and a final 1 with no
            // step between give an Ended with a delta of 6.
            if (t.phase != TouchPhase::Began) f.delta += t.deltaPosition;
        } else {
            f.delta += t.deltaPosition;
        }
        f.pos = t.position;
    }
}

}  // namespace

bool Input::multiTouchEnabled = true;
Vec3 Input::acceleration{0, 0, -1};

void Input::FingerDown(int64_t device, Vec2 pos, int forcedId) {
    // A device that goes down twice without lifting has its earlier finger ended first, so that
    // one still gets its End.
    if (byDevice(device)) FingerUp(device, pos);
    Finger f;
    f.device = device;
    f.id = forcedId;
    // A negative or held id is replaced by the lowest free one: with 0 and 2 held, the finger gets
    // 1.
    if (f.id < 0 || idHeld(f.id))
        for (f.id = 0; idHeld(f.id); ++f.id) {
        }
    f.pos = f.lastPos = pos;
    st().fingers.push_back(f);
}

void Input::FingerMove(int64_t device, Vec2 pos) {
    // Only the newest position is kept; lastPos advances in BeginFrame, so moves from 10 to 14 to
    // 17 within a frame report one delta of 7.
    if (Finger* f = byDevice(device)) f->pos = pos;
}

void Input::FingerUp(int64_t device, Vec2 pos) {
    if (Finger* f = byDevice(device)) {
        f->pos = pos;
        f->ended = true;
    }
}

void Input::CancelAll() {
    for (auto& f : st().fingers)
        if (!f.ended && !f.reportedEnd) {
            f.ended = true;
            f.canceled = true;
        }
}

void Input::BeginFrame() {
    State& s = st();
    View& v = s.frame;
    v.touches.clear();
    std::erase_if(s.fingers, [](const Finger& f) { return f.reportedEnd; });
    // Stable, so when a lifted finger and its successor share an id, the older one stays first
    // and, for id 0, sets the primary fields.
    std::stable_sort(s.fingers.begin(), s.fingers.end(), [](const Finger& a, const Finger& b) { return a.id < b.id; });
    v.primaryPressed = v.primaryReleased = false;
    bool primarySeen = false;
    for (auto& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        if (f.began) {
            // A finger that went down and up between two frames shows Began now and Ended next frame.
            t.phase = TouchPhase::Began;
            f.began = false;
        } else if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.deltaPosition = f.pos - f.lastPos;
            f.reportedEnd = true;
        } else {
            t.deltaPosition = f.pos - f.lastPos;
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.lastPos = f.pos;
        if (f.id == 0 && !primarySeen) {
            primarySeen = true;
            v.primaryPos = f.pos;
            v.primaryPressed = t.phase == TouchPhase::Began;
            v.primaryReleased = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        }
        // Skipped only after its flags and lastPos were updated, so a hidden finger doesn't report
        // an old Began or a piled-up delta once multi-touch is turned on.
        if (!multiTouchEnabled && f.id != 0) continue;
        v.touches.push_back(t);
    }
    v.primaryDown = primarySeen && !v.primaryReleased;
    feedFixed(v.touches);
}

void Input::BeginFixedStep() {
    State& s = st();
    View& v = s.fixed;
    // Starts empty, so without finger 0 the primary position falls back to its default here, while
    // the frame view keeps the last one.
    v = View{};
    for (auto it = s.fixedFingers.begin(); it != s.fixedFingers.end();) {
        FixedFinger& f = *it;
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        if (!f.edges.empty()) {
            // The edge brings its own position, so Began shows where the finger landed even if it
            // has moved since; that movement stays in delta for a later step.
            t = f.edges.front();
            f.edges.erase(f.edges.begin());
            if (t.phase == TouchPhase::Began) {
                f.shownDown = true;
            } else {
                t.deltaPosition = f.delta;
                f.delta = {};
                f.shownDown = false;
            }
        } else if (!f.shownDown) {
            it = s.fixedFingers.erase(it);  // ended and shown
            continue;
        } else {
            t.deltaPosition = f.delta;
            t.phase = (f.delta.x != 0 || f.delta.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
            f.delta = {};
            t.position = f.pos;
        }
        if (t.fingerId == 0) {
            v.primaryPos = t.position;
            v.primaryPressed = t.phase == TouchPhase::Began;
            v.primaryReleased = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            v.primaryDown = !v.primaryReleased;
        }
        v.touches.push_back(t);
        ++it;
    }
    // Ids are unique in this list, so the sort needn't be stable.
    std::sort(v.touches.begin(), v.touches.end(), [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
    s.inFixedStep = true;
}

void Input::EndFixedStep() { st().inFixedStep = false; }

int Input::touchCount() { return static_cast<int>(view().touches.size()); }
Touch Input::GetTouch(int index) {
    auto& t = view().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
// The reference is to the view current at the call, and its contents are rebuilt by the next
// BeginFrame or BeginFixedStep.
const std::vector<Touch>& Input::touches() { return view().touches; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && view().primaryPressed; }
bool Input::GetMouseButton(int button) { return button == 0 && view().primaryDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && view().primaryReleased; }
Vec2 Input::mousePosition() { return view().primaryPos; }

void Input::Reset() {
    // Held fingers vanish without an End or Canceled record.
    st() = State{};
    multiTouchEnabled = true;
    acceleration = {0, 0, -1};
}

// Follows the device events directly, so it can be true before Began is reported and false before
// Ended is.
bool Input::FingerIsDown(int fingerId) { return idHeld(fingerId); }

}  // namespace tt
