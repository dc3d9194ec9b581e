#pragma once
// The frame as the software renderer draws it, saved as PNG: headless shots, the scenario
// runner's `shot` and the application's own screenshot feature all use it.
#include <string>

namespace tt {

bool SaveFrameAsPng(const std::string& path);

}  // namespace tt
