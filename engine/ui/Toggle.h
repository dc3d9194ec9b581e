#pragma once
// An on/off control: a click flips isOn; `graphic` (the check mark) shows while it is on.
#include <functional>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Selectable.h"

namespace tt {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    Bindings onValueChanged;  // scene-data calls, after the listeners below

    bool IsOn() const { return isOn; }
    void SetIsOn(bool on);               // notifies when the value changes
    void SetIsOnWithoutNotify(bool on);
    void AddValueListener(std::function<void(bool)> f) { valueListeners_.push_back(std::move(f)); }

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(Reflector<Toggle>& r);

private:
    void showGraphic();
    std::vector<std::function<void(bool)>> valueListeners_;
};

}  // namespace tt
