#pragma once
// Engine clock. The world advances it once per frame; everything reads it.
#include <cstdint>

namespace tt {

struct Time {
    static inline double time = 0;            // game time (scaled), seconds since start
    static inline double unscaledTime = 0;
    static inline float deltaTime = 0;        // this frame, scaled
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1;
    static inline int64_t frameCount = 0;
    static inline double realtimeSinceStartup = 0;
    // Inside the fixed steps (physics, triggers, FixedUpdate) deltaTime reads the fixed step, as
    // components expect.
    static inline bool inFixedStep = false;

    static void Reset() {
        time = unscaledTime = realtimeSinceStartup = 0;
        deltaTime = unscaledDeltaTime = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace tt
