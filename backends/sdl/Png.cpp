/*
 * Writes 8-bit RGBA PNG files through libpng. Both public functions pass a size and a row callback
 * to WritePng, which opens the file, sets up libpng and has the callback fill one reused line
 * buffer before each row is written. Failures return false and, when error is given, store the
 * path and a reason there.
 */
#include "backends/sdl/Png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/render/Raster.h"

namespace tt {
namespace {

// Rows are handed over one at a time so both pixel layouts share the writer.
template <class RowFn>
bool WritePng(const std::string& path, int w, int h, RowFn row, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = path + ": " + msg;
        return false;
    };
    if (w <= 0 || h <= 0) return fail("nothing to save (empty picture)");
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // The error code keeps create_directories from throwing; if the folder is still missing, the
    // fopen below fails and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot open for writing");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return fail("out of memory");
    }
    // Allocated before setjmp, so that a jump out of libpng skips no destructor.
    std::vector<uint8_t> line(static_cast<size_t>(w) * 4);
    // An error in the libpng calls below jumps back here, where both structs and the file are
    // released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return fail("write failed");
    }
    png_init_io(png, f);
    // Screenshots are taken during runs: one cheap filter and light compression keep a 1280x800
    // frame around 15 ms instead of 50, for files only somewhat bigger.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        row(y, line.data());
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    bool ok = std::fclose(f) == 0;
    return ok || fail("write failed");
}

}  // namespace

bool SavePng(const std::string& path, const Image& img, std::string* error) {
    return WritePng(
        path, img.w, img.h,
        [&](int y, uint8_t* out) {
            std::copy_n(&img.rgba[static_cast<size_t>(y) * img.w * 4], static_cast<size_t>(img.w) * 4, out);
        },
        error);
}

bool SavePngArgb(const std::string& path, int w, int h, const uint32_t* argb, int pitch, std::string* error) {
    return WritePng(
        path, w, h,
        [&](int y, uint8_t* out) {
            // Stepping by bytes allows for padding at the end of a row.
            auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(argb) +
                                                          static_cast<size_t>(y) * pitch);
            for (int x = 0; x < w; ++x, out += 4) {
                uint32_t p = row[x];
                // 0x80FF4000 becomes the bytes FF 40 00 80: alpha moves from the top byte to the
                // end.
                out[0] = static_cast<uint8_t>(p >> 16);
                out[1] = static_cast<uint8_t>(p >> 8);
                out[2] = static_cast<uint8_t>(p);
                out[3] = static_cast<uint8_t>(p >> 24);
            }
        },
        error);
}

}  // namespace tt
