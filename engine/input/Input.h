#pragma once
// Touch and pointer input. Backends report raw finger events; once per frame (the Input phase)
// they become touch records with phases, as components read them.
//
// Inside FixedUpdate the same functions read the fixed step's own records: a frame may run no
// fixed step (at 60 Hz one in six has none) or several, so each Began and each End is held for
// the next fixed step and shown to that one step only; a finger held in between reads Moved
// (movement since the last fixed step) or Stationary. A tap whose down and up both fall on
// frames without a fixed step shows as Began in one fixed step and Ended in the next.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace tt {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;      // 0 for the first finger down, 1 for the second, ...
    Vec2 position;         // pixels from the bottom-left corner
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    // ---- what components read (this frame's records)
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled;
    // The primary pointer (first finger, or the mouse): a mouse-style view.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static Vec3 acceleration;

    // ---- what backends and the runner feed (screen pixels from the bottom-left)
    // forcedId >= 0 asks for that finger id (the scenario runner names its fingers).
    static void FingerDown(int64_t device, Vec2 pos, int forcedId = -1);
    static void FingerMove(int64_t device, Vec2 pos);
    static void FingerUp(int64_t device, Vec2 pos);
    static void CancelAll();
    // Turns the raw events since the last frame into this frame's records.
    static void BeginFrame();
    // The world brackets every fixed step with these.
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();
    // Fingers currently down, by finger id (for tests and the runner).
    static bool FingerIsDown(int fingerId);
};

}  // namespace tt
