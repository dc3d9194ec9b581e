#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/ui/RectTransform.h"

namespace tt {

Vec2 Text::measure() const {
    if (measuredText_ == text && measuredSize_ == fontSize) return measured_;
    measuredText_ = text;
    measuredSize_ = fontSize;
    measured_ = {};
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        Vec2 m = line.empty() ? Vec2{0, 0} : MeasureText(line, static_cast<float>(fontSize));
        if (!line.empty() && m.x <= 0) m = {0.55f * fontSize * line.size(), 1.2f * fontSize};  // no font
        measured_.x = std::max(measured_.x, m.x);
        measured_.y += m.y > 0 ? m.y : 1.2f * fontSize;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return measured_;
}

float Text::preferredSize(int axis) const {
    Vec2 m = measure();
    return axis == 0 ? m.x : m.y;
}

void Text::Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    Rect r = rt->rect();
    int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    if (row != 1) {
        // The draw list centres text vertically: hand it the band the lines take.
        float h = std::min(r.h, measure().y);
        if (row == 0) r.y = r.y + r.h - h;
        r.h = h;
    }
    DrawItem item;
    fillItem(ctx, r, item);
    float scale = std::sqrt(ctx.localToScreen.a * ctx.localToScreen.a + ctx.localToScreen.b * ctx.localToScreen.b);
    item.text = text;
    item.fontSize = fontSize * scale;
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
