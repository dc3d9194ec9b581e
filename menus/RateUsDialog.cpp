#include "menus/RateUsDialog.h"

#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void RateUsDialog::Start() {
    currentSessions = SettingsStore::GetInt("CurrentSessions") + 1;
    SettingsStore::SetInt("CurrentSessions", currentSessions);
    SettingsStore::Save();
}

void RateUsDialog::Reflect(Reflector<RateUsDialog>& r) { r.field("currentSessions", &RateUsDialog::currentSessions); }

TT_COMPONENT(RateUsDialog);

}  // namespace tt
