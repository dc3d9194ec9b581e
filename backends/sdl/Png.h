#pragma once
// PNG files for screenshots and golden images (libpng).
#include <cstdint>
#include <string>

namespace tt {

struct Image;

// Straight RGBA bytes (Image layout). Creates missing parent folders.
bool SavePng(const std::string& path, const Image& img, std::string* error = nullptr);
// 32-bit ARGB pixels (0xAARRGGBB, SDL_PIXELFORMAT_ARGB8888); pitch in bytes.
bool SavePngArgb(const std::string& path, int w, int h, const uint32_t* argb, int pitch, std::string* error = nullptr);

}  // namespace tt
