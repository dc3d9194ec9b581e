/*
 * Swaps a selection panel for one game when its tile is released. The press moves the tile by -0.1
 * on each axis and the release adds that back, so the two have to come in pairs. References that
 * are unset are skipped.
 */
#include "menus/SelectMiniGame.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"

namespace tt {

namespace {
constexpr float kDip = 0.1f;
}

void SelectMiniGame::OnMouseDown() { gameObject()->localPosition -= Vec3{kDip, kDip, kDip}; }

void SelectMiniGame::OnMouseUp() {
    GameObject* home = homebtn.get();
    GameObject* miniHome = minihomebt.get();
    if (home && miniHome) {
        miniHome->SetActive(true);
        home->SetActive(false);
    }
    if (AudioSource* music = bgSound.get()) music->setEnabled(false);
    gameObject()->localPosition += Vec3{kDip, kDip, kDip};
    if (GameObject* g = game.get()) g->SetActive(true);
    // The panel is the tile's direct parent; a tile nested deeper would hide only that nearer
    // parent.
    if (GameObject* panel = gameObject()->parent()) panel->SetActive(false);
}

void SelectMiniGame::Reflect(Reflector<SelectMiniGame>& r) {
    r.field("game", &SelectMiniGame::game)
        .field("homebtn", &SelectMiniGame::homebtn)
        .field("minihomebt", &SelectMiniGame::minihomebt)
        .field("bgSound", &SelectMiniGame::bgSound);
}

TT_COMPONENT(SelectMiniGame);

}  // namespace tt
