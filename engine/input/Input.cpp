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

struct State {
    std::vector<Finger> fingers;
    std::vector<Touch> touches;  // this frame's records
    bool primaryDown = false, primaryPressed = false, primaryReleased = false;
    Vec2 primaryPos;
};

State& st() {
    static State s;
    return s;
}

bool idHeld(int id) {
    return std::any_of(st().fingers.begin(), st().fingers.end(),
                       [&](const Finger& f) { return f.id == id && !f.ended && !f.reportedEnd; });
}

Finger* byDevice(int64_t device) {
    for (auto& f : st().fingers)
        if (f.device == device && !f.ended && !f.reportedEnd) return &f;
    return nullptr;
}

}  // namespace

bool Input::multiTouchEnabled = true;
Vec3 Input::acceleration{0, 0, -1};

void Input::FingerDown(int64_t device, Vec2 pos, int forcedId) {
    if (byDevice(device)) FingerUp(device, pos);
    Finger f;
    f.device = device;
    f.id = forcedId;
    if (f.id < 0 || idHeld(f.id))
        for (f.id = 0; idHeld(f.id); ++f.id) {
        }
    f.pos = f.lastPos = pos;
    st().fingers.push_back(f);
}

void Input::FingerMove(int64_t device, Vec2 pos) {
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
    s.touches.clear();
    std::erase_if(s.fingers, [](const Finger& f) { return f.reportedEnd; });
    std::stable_sort(s.fingers.begin(), s.fingers.end(), [](const Finger& a, const Finger& b) { return a.id < b.id; });
    s.primaryPressed = s.primaryReleased = false;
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
            s.primaryPos = f.pos;
            s.primaryPressed = t.phase == TouchPhase::Began;
            s.primaryReleased = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        }
        if (!multiTouchEnabled && f.id != 0) continue;
        s.touches.push_back(t);
    }
    s.primaryDown = primarySeen && !s.primaryReleased;
}

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
Touch Input::GetTouch(int index) {
    auto& t = st().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() { return st().touches; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && st().primaryPressed; }
bool Input::GetMouseButton(int button) { return button == 0 && st().primaryDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && st().primaryReleased; }
Vec2 Input::mousePosition() { return st().primaryPos; }

void Input::Reset() {
    st() = State{};
    multiTouchEnabled = true;
    acceleration = {0, 0, -1};
}

bool Input::FingerIsDown(int fingerId) { return idHeld(fingerId); }

}  // namespace tt
