/*
 * Moves the SpriteRenderer's textureOffset by speed times scaled or unscaled delta time on each
 * Update.
 */
#include "engine/render/TextureScroll.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

void TextureScroll::Update() {
    auto* sr = GetComponent<SpriteRenderer>();
    if (!sr) return;
    float dt = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Vec2 o = sr->textureOffset + speed * dt;
    // Subtracting the floor also wraps negative speeds: -0.25 becomes -0.25 - (-1) = 0.75, where
    // truncation would leave it negative.
    sr->textureOffset = {o.x - std::floor(o.x), o.y - std::floor(o.y)};
}

void TextureScroll::Reflect(Reflector<TextureScroll>& r) {
    r.field("speed", &TextureScroll::speed).field("useUnscaledTime", &TextureScroll::useUnscaledTime);
}
TT_COMPONENT(TextureScroll);

}  // namespace tt
