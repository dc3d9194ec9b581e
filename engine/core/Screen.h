#pragma once
// The screen (window or headless surface) in pixels.
namespace tt {
struct Screen {
    static inline int width = 1920;
    static inline int height = 1080;
    static inline float dpi = 160;
    // Sizes accepted from the command line, scripts and window events; anything else is refused
    // (a window minimised to 0 px keeps its last size).
    static constexpr int kMaxSide = 8192;
    static constexpr bool ValidSize(long long w, long long h) { return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide; }
};
}  // namespace tt
