/*
 * Renders SVG pictures outside the game loop: one picture to a PNG, a labelled sheet of many, and
 * a check of the content's art folders. The picture tools build each file as a sprite through
 * PictureSprite and rasterize it, while ValidateArt only loads the documents. ArtFiles supplies
 * the sorted file list to both the sheet and the check. Problems are gathered as texts, so one bad
 * picture does not stop the others.
 */
#include "app/ArtTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "backends/sdl/Png.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"
#include "engine/render/Svg.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// The picture as the game's sprite of that file; nullopt with the problems in `errors`.
std::optional<Sprite> PictureSprite(const std::string& path, int w, int h, std::vector<std::string>& errors) {
    Value::Object def{{"svg", Value(path)}};
    // The size is given only when both sides are positive; 0 x 0 leaves it out of the definition.
    if (w > 0 && h > 0) def.emplace_back("size", Value(Value::Array{Value(w), Value(h)}));
    std::string err;
    auto s = ParseSprite(Value(std::move(def)), path, &err);
    if (!s) errors.push_back(err);
    return s;
}

// Straight-alpha `src` over the opaque `dst` at (x, y), each pixel multiplied by `tint`.
void Blend(Image& dst, const Image& src, int x, int y, Color tint = {1, 1, 1, 1}) {
    for (int sy = 0; sy < src.h; ++sy) {
        int dy = y + sy;
        // Clipping is done per pixel, so src may overhang dst on any side, with negative x or y as
        // well.
        if (dy < 0 || dy >= dst.h) continue;
        for (int sx = 0; sx < src.w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst.w) continue;
            const uint8_t* s = src.at(sx, sy);
            uint8_t* d = &dst.rgba[(static_cast<size_t>(dy) * dst.w + dx) * 4];
            float a = s[3] / 255.f * tint.a;
            float c[3] = {s[0] / 255.f * tint.r, s[1] / 255.f * tint.g, s[2] / 255.f * tint.b};
            // Weights source and target by the source alpha: black at alpha 128 over white gives
            // 127. The alpha byte of dst is not written, since dst is opaque.
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::lround(c[k] * 255 * a + d[k] * (1 - a)));
        }
    }
}

void FillRect(Image& img, int x, int y, int w, int h, Color c) {
    // A white block multiplied by the tint takes the colour c, and Blend does the clipping.
    Image block{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
    Blend(img, block, x, y, c);
}

}  // namespace

int RunRenderSvg(const std::string& in, const std::string& out, int w, int h) {
    std::vector<std::string> errors;
    auto s = PictureSprite(in, w, h, errors);
    if (!s) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    Image img = Rasterize(*s);
    std::string err;
    if (!SavePng(out, img, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    return 0;
}

Image ContactSheet(const std::vector<std::string>& files, const std::vector<std::string>& names, int cell,
                   int columns, std::vector<std::string>& errors) {
    // With cell 96 this gives pad 16, labelH 32, cellW 128 and cellH 160.
    const int pad = cell / 6, labelH = cell / 3, cellW = cell + 2 * pad, cellH = cell + labelH + 2 * pad;
    // No more columns than files, and at least one so the divisions below are defined: 3 files
    // give at most 3 columns, no files give 1.
    columns = std::max(1, std::min<int>(columns, static_cast<int>(std::max<size_t>(files.size(), 1))));
    // Rounded up: 10 files in 8 columns take (10 + 7) / 8 = 2 rows.
    int rows = static_cast<int>((files.size() + columns - 1) / columns);
    Image sheet{columns * cellW, std::max(1, rows) * cellH, {}};
    // Filled with 255 to get an opaque white sheet, as Blend expects.
    sheet.rgba.assign(static_cast<size_t>(sheet.w) * sheet.h * 4, 255);
    const Color ink{0.17f, 0.14f, 0.25f, 1}, paper{0.93f, 0.93f, 0.95f, 1}, broken{0.95f, 0.33f, 0.36f, 1};
    for (size_t i = 0; i < files.size(); ++i) {
        int x = static_cast<int>(i % columns) * cellW, y = static_cast<int>(i / columns) * cellH;
        FillRect(sheet, x + pad, y + pad, cell, cell, paper);  // shows the picture's extent
        if (auto s = PictureSprite(files[i], cell, cell, errors))
            Blend(sheet, Rasterize(*s), x + pad, y + pad);
        else
            FillRect(sheet, x + pad, y + pad, cell, cell, broken);
        // The name under it: the folder on one line, the file on the next, each shrunk to the
        // cell's width (and cut there at the smallest size).
        const std::string& name = names[i];
        size_t slash = name.rfind('/');
        std::string lines = slash == std::string::npos ? name : name.substr(0, slash + 1) + "\n" + name.substr(slash + 1);
        float size = labelH * 0.36f;
        // For a name without a slash, slash + 1 wraps from npos to 0, so the folder part is empty
        // and the file part is the whole name.
        for (const std::string& line : {name.substr(0, slash + 1), name.substr(slash + 1)}) {
            Vec2 m = MeasureText(line, size);
            // The second line is measured at the size the first one left, so one size serves both.
            if (m.x > cellW - 4) size *= (cellW - 4) / m.x;
        }
        Image label = RasterizeText(lines, std::max(7.f, std::floor(size)), 0, 1);
        if (label.w > cellW - 2) {  // cut to the cell, keeping the middle
            Image cut{cellW - 2, label.h, {}};
            // A label 150 wide in a cell of 128 is cut to 126, dropping 12 columns of pixels on
            // each side.
            int off = (label.w - cut.w) / 2;
            for (int y = 0; y < label.h; ++y)
                cut.rgba.insert(cut.rgba.end(), label.rgba.begin() + (static_cast<size_t>(y) * label.w + off) * 4,
                                label.rgba.begin() + (static_cast<size_t>(y) * label.w + off + cut.w) * 4);
            label = std::move(cut);
        }
        Blend(sheet, label, x + (cellW - label.w) / 2, y + pad + cell + (labelH - label.h) / 2 + pad / 2, ink);
    }
    return sheet;
}

std::vector<std::pair<std::string, std::string>> ArtFiles(const std::string& contentDir,
                                                          std::vector<std::string> dirs) {
    // Named from the content folder (art/menus/x.svg, activities/DogBath/art/x.svg) when the
    // folders are the defaults, else from each folder's parent.
    bool defaults = dirs.empty();
    if (defaults) {
        dirs.push_back((fs::path(contentDir) / "art").string());
        fs::path acts = fs::path(contentDir) / "activities";
        if (fs::is_directory(acts))
            for (auto& a : fs::directory_iterator(acts))
                if (fs::is_directory(a.path() / "art")) dirs.push_back((a.path() / "art").string());
    }
    std::vector<std::pair<std::string, std::string>> found;  // (name shown, path)
    for (auto& d : dirs) {
        if (!fs::is_directory(d)) continue;
        fs::path base = defaults ? fs::path(contentDir) : fs::path(d).parent_path();
        for (auto& e : fs::recursive_directory_iterator(d))
            if (e.is_regular_file() && e.path().extension() == ".svg")
                found.emplace_back(fs::relative(e.path(), base).string(), e.path().string());
    }
    // Directory iteration has no fixed order; sorting by the name shown makes the sheet come out
    // in the same order each time.
    std::sort(found.begin(), found.end());
    return found;
}

void ValidateArt(const std::string& contentDir, std::vector<std::string>& errors) {
    for (auto& [_, path] : ArtFiles(contentDir)) {
        std::vector<std::string> problems;
        SvgDocument::Load(path, problems);
        // Texts already in errors are not added twice, which also covers those the caller gathered
        // earlier.
        for (auto& p : problems)
            if (std::find(errors.begin(), errors.end(), p) == errors.end()) errors.push_back(p);
    }
}

int RunContactSheet(const std::string& out, std::vector<std::string> dirs, const std::string& contentDir) {
    std::vector<std::string> files, names;
    for (auto& [n, p] : ArtFiles(contentDir, std::move(dirs))) names.push_back(n), files.push_back(p);
    std::vector<std::string> errors;
    Image sheet = ContactSheet(files, names, 96, 8, errors);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::string err;
    if (!SavePng(out, sheet, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    std::printf("%s: %zu pictures, %zu problem%s\n", out.c_str(), files.size(), errors.size(),
                errors.size() == 1 ? "" : "s");
    // The sheet is saved even with broken pictures in it, but the exit status is then 1.
    return errors.empty() ? 0 : 1;
}

}  // namespace tt
