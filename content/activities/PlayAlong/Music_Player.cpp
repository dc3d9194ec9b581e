/*
 * Hides its own object `delay` seconds after each activation, so showing it again begins a new
 * wait.
 */
#include "content/activities/PlayAlong/Music_Player.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void Music_Player::OnEnable() {
    Invoke([this] { gameObject()->SetActive(false); }, delay);
}

void Music_Player::Reflect(Reflector<Music_Player>& r) { r.field("delay", &Music_Player::delay); }

TT_COMPONENT(Music_Player);

}  // namespace tt
