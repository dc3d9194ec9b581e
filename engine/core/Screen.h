#pragma once
// The screen (window or headless surface) in pixels.
namespace tt {
struct Screen {
    static inline int width = 1920;
    static inline int height = 1080;
    static inline float dpi = 160;
};
}  // namespace tt
