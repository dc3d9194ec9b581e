#pragma once
// Base of pressable UI controls: the interactable switch and the pressed / disabled tint of
// the target graphic.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/ui/EventData.h"

namespace tt {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // kept for scene data; the tint changes at once

    static void Reflect(RecordReflector<ColorBlock>& r);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
    ColorBlock colors;

    // Interactable, active and enabled.
    bool IsInteractable() const;
    bool isPressed() const { return pointerDown_; }
    State currentState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Keeps the tint in step with `interactable`, which scene code flips directly.
    void LateUpdate() override;

    static void Reflect(Reflector<Selectable>& r);

protected:
    void refreshTint();

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

}  // namespace tt
