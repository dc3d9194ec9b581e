/*
 * Deactivates one configured object and activates another when the component starts; either may be
 * left unset.
 */
#include "shell/HomeBtnTest.h"

#include "engine/reflect/Reflect.h"

namespace tt {

void HomeBtnTest::Start() {
    if (GameObject* g = OldHome.get()) g->SetActive(false);
    if (GameObject* g = NewHome.get()) g->SetActive(true);
}

void HomeBtnTest::Reflect(Reflector<HomeBtnTest>& r) {
    r.field("OldHome", &HomeBtnTest::OldHome).field("NewHome", &HomeBtnTest::NewHome);
}

TT_COMPONENT(HomeBtnTest);

}  // namespace tt
