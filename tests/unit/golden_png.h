#pragma once
// Reading golden pictures back: ARGB8888 pixels, row by row; empty unless the file is a
// readable w x h picture.
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tt {

inline std::vector<uint32_t> LoadGoldenPng(const std::filesystem::path& path, int w, int h) {
    std::vector<uint32_t> out;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (argb && argb->w == w && argb->h == h)
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            out.insert(out.end(), row, row + w);
        }
    if (argb) SDL_FreeSurface(argb);
    return out;
}

}  // namespace tt
