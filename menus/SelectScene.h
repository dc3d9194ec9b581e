#pragma once
// The category screen for a layout whose card strip and free-games panel are two canvases of
// one scene (the shared operations are CategoryScreenBase's). On top it scrolls the strip in on
// the first visit of a process and reopens the free-games canvas while free-games mode is on.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "menus/CategoryScreenBase.h"

namespace tt {

class RectTransform;
class ScrollRect;

class SelectScene : public CategoryScreenBase {
public:
    // ContainAb (in the base) is the alternative strip content here.
    Ref<GameObject> SelecCanvas;     // the strip canvas
    Ref<GameObject> subSelecCanvas;  // the free-games canvas
    Ref<GameObject> eventsystem;     // hidden in the scene data until the strip has scrolled in
    Ref<RectTransform> Deafult;      // default strip content
    Ref<tt::ScrollRect> ScrollRect;
    Ref<GameObject> blackImage;
    Ref<RectTransform> HomeButton;

    // The free-games flag the activities read.
    static inline bool FreeGame_bool = false;  // the current activity was opened from the free-games panel
    static inline Vec3 rect_value{};           // where the category strip was when the child left
    static inline bool is_Pos = false;         // the screen has started once in this process

    static constexpr float kScrollInContainAb = 3000.259f;
    static constexpr float kScrollInDefault = 2860.259f;

    void OnEnable() override;
    void Start() override;

    static void Reflect(Reflector<SelectScene>& r);

protected:
    Vec3& stripPosition() override { return rect_value; }
    bool& freeGames() override { return FreeGame_bool; }
    void freeGamesShown() override { showCanvases(true); }
    void freeGamesHidden() override { showCanvases(false); }

private:
    void showCanvases(bool freeGames);
    void useContent(RectTransform* c);
};

}  // namespace tt
