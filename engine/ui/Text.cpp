/*
 * Measures a label, finds the font size at which it fits its rectangle, and emits one draw item
 * for it. Both measuring steps cache their last result, because layout and drawing may ask for the
 * same text again and again. Emit combines them: the measured height places the text vertically,
 * and the fitted size, scaled to the screen, becomes the item's font size.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/ui/RectTransform.h"

namespace tt {

// The size at full fontSize with breaks only at newlines: the widest line by the sum of the line
// heights.
Vec2 Text::measure() const {
    if (measuredText_ == text && measuredSize_ == fontSize) return measured_;
    measuredText_ = text;
    measuredSize_ = fontSize;
    measured_ = {};
    size_t start = 0;
    // The `<=` lets a trailing newline count as one more, empty line.
    while (start <= text.size() && !text.empty()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        Vec2 m = line.empty() ? Vec2{0, 0} : MeasureText(line, static_cast<float>(fontSize));
        // An estimate from the character count: four characters at size 10 give 22 by 12.
        if (!line.empty() && m.x <= 0) m = {0.55f * fontSize * line.size(), 1.2f * fontSize};  // no font
        measured_.x = std::max(measured_.x, m.x);
        measured_.y += m.y > 0 ? m.y : 1.2f * fontSize;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return measured_;
}

int Text::fittedSize(float w, float h) const {
    // Width and height are rounded, so changes below a unit mostly reuse the cached size.
    int key[3] = {fontSize, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    if (fittedText_ == text && std::equal(key, key + 3, fittedFor_)) return fitted_;
    fittedText_ = text;
    std::copy(key, key + 3, fittedFor_);
    // Words (or whole lines when not wrapping) at the full size.
    std::vector<std::string> pieces, lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (auto& line : lines) {
        if (!wrap) {
            pieces.push_back(line);
            continue;
        }
        size_t a = 0;
        while (a < line.size()) {
            size_t b = line.find(' ', a);
            if (b == std::string::npos) b = line.size();
            if (b > a) pieces.push_back(line.substr(a, b - a));
            a = b + 1;
        }
    }
    auto width = [](const std::string& s, float size) { return s.empty() ? 0.f : MeasureText(s, size).x; };
    float size = static_cast<float>(fontSize);
    float widest = 0;
    for (auto& p : pieces) widest = std::max(widest, width(p, size));
    // Scales down so that the widest piece fits: size 20, widest 150 and width 100 give 13.3,
    // floored to 13.
    if (widest > w && widest > 0) size = std::floor(size * w / widest);
    // Wrapped lines at that size, greedily as the renderer breaks them; fewer if too tall.
    auto linesAt = [&](float sz) {
        int n = 0;
        // The width a space adds between two letters, taken as a difference instead of measuring a
        // lone space.
        float space = width("a a", sz) - width("aa", sz);
        for (auto& line : lines) {
            ++n;
            if (!wrap) continue;
            float x = 0;
            size_t a = 0;
            while (a < line.size()) {
                size_t b = line.find(' ', a);
                if (b == std::string::npos) b = line.size();
                float ww = width(line.substr(a, b - a), sz);
                // In a width of 100 with a space of 5, words of 60 and 30 share a line (95) and a
                // following 20 starts a new one. The first word of a line is placed even if it is
                // too wide, since x is still 0.
                if (x > 0 && x + space + ww > w) ++n, x = ww;
                else x += (x > 0 ? space : 0) + ww;
                a = b + 1;
            }
        }
        return n;
    };
    while (size > 6 && h > 0 && linesAt(size) * size * 1.17f > h * 1.05f) size = std::floor(size * 0.92f);
    // The loop above shrinks in steps of about 8 percent: three lines in a height of 60 may take
    // 63, so size 20 (70.2) and 18 (63.18) fail and 16 (56.16) passes if the count stays at three.
    fitted_ = std::max(1, static_cast<int>(size));
    return fitted_;
}

float Text::preferredSize(int axis) const {
    Vec2 m = measure();
    return axis == 0 ? m.x : m.y;
}

void Text::Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    Rect r = rt->rect();
    // The enum runs row by row, three columns each: MiddleRight is 5, so row 1 and column 2.
    int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    if (row != 1) {
        // The draw list centres text vertically: hand it the band the lines take.
        float h = std::min(r.h, measure().y);
        // The rect's y points up, so the upper band starts high: a 30-high band in a rect from 0
        // to 100 starts at 70. A lower band keeps r.y.
        if (row == 0) r.y = r.y + r.h - h;
        r.h = h;
    }
    DrawItem item;
    fillItem(ctx, r, item);
    // Taken as the length of (a, b), so rotating the label does not change its size.
    float scale = std::sqrt(ctx.localToScreen.a * ctx.localToScreen.a + ctx.localToScreen.b * ctx.localToScreen.b);
    item.text = text;
    // Fits against the full rect, since `r` may have been cut down to the band.
    item.fontSize = fittedSize(rt->rect().w, rt->rect().h) * scale;
    item.align = static_cast<int>(alignment) % 3;
    item.wrap = wrap;
    out.push_back(std::move(item));
}

void Text::Reflect(Reflector<Text>& r) {
    r.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap);
}

TT_COMPONENT(Text);

}  // namespace tt
