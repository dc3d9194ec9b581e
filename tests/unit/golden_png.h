#pragma once
// Reading golden pictures back: ARGB8888 pixels, row by row; empty unless the file is a
// readable w x h picture.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/render/Raster.h"

namespace tt {

inline std::vector<uint32_t> LoadGoldenPng(const std::filesystem::path& path, int w, int h) {
    std::vector<uint32_t> out;
    auto img = LoadImageFile(path.string(), nullptr);
    if (!img || img->w != w || img->h != h) return out;
    out.reserve(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < img->rgba.size(); i += 4)
        out.push_back(uint32_t(img->rgba[i + 3]) << 24 | uint32_t(img->rgba[i]) << 16 | uint32_t(img->rgba[i + 1]) << 8 |
                      img->rgba[i + 2]);
    return out;
}

}  // namespace tt
