#pragma once
// The UI's input switch. UI input reaches buttons and scroll views only while an enabled event
// system is active; hiding its object blocks every button and scroll of the screen (fingers
// held at that moment are let go without a click).
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class EventSystem : public Component {
public:
    int pixelDragThreshold = 10;  // a press becomes a drag after moving this far

    // The active event system (first enabled one), or null.
    static EventSystem* current();

    // The selectable pressed last (a button's handler reads "the button that was pressed").
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }
    // Is that finger (or, with -1, any finger) on a UI graphic?
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Everything under a screen point, topmost first.
    void RaycastAll(Vec2 screen, std::vector<GameObject*>& out) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<EventSystem>& r);

private:
    Ref<GameObject> selected_;
};

}  // namespace tt
