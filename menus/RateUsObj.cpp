/*
 * Enabling the panel and tapping a star both start StarRun, which ends by asking the parental
 * gate.
 */
#include "menus/RateUsObj.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "menus/RateUsHandler.h"

namespace tt {

void RateUsObj::OnEnable() { StartSequence(StarRun()); }

void RateUsObj::StarClick(int i) {
    b = i;
    SettingsStore::SetInt(Keys::StarPref, i);
    // A run still under way is stopped first, or two runs would switch the same stars and each
    // would ask the gate.
    StopAllSequences();
    StartSequence(StarRun());
}

Sequence RateUsObj::StarRun() {
    for (auto& s : Stars)
        if (s) s->SetActive(false);
    // Five entries take 5 x 0.05 + 0.05 = 0.3 s; a null entry still uses its wait.
    for (auto& s : Stars) {
        co_await Wait(0.05);
        if (s) s->SetActive(true);
    }
    co_await Wait(0.05);
    RateUsHandler::OpenStorePageBehindGate();
}

void RateUsObj::Reflect(Reflector<RateUsObj>& r) {
    r.field("Stars", &RateUsObj::Stars).field("b", &RateUsObj::b).op("StarClick", &RateUsObj::StarClick);
}

TT_COMPONENT(RateUsObj);

}  // namespace tt
