/*
 * Disables the ButtonClicked component on up to two listed objects while this component is
 * enabled, and enables it again afterwards.
 */
#include "parental/parentControlBlock.h"

#include "engine/reflect/Reflect.h"
#include "parental/ButtonClicked.h"

namespace tt {

void parentControlBlock::SetTapsOn(bool on) {
    // Shorter lists and unset entries are fine.
    for (size_t i = 0; i < objs.size() && i < 2; ++i)
        if (GameObject* go = objs[i].get())
            if (auto* tap = go->GetComponent<ButtonClicked>()) tap->setEnabled(on);
}

void parentControlBlock::OnEnable() { SetTapsOn(false); }
void parentControlBlock::OnDisable() { SetTapsOn(true); }

void parentControlBlock::Reflect(Reflector<parentControlBlock>& r) { r.field("objs", &parentControlBlock::objs); }

TT_COMPONENT(parentControlBlock);

}  // namespace tt
