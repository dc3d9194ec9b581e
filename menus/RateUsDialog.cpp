#include "menus/RateUsDialog.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void RateUsDialog::Start() {
    currentSessions = SettingsStore::GetInt(Keys::CurrentSessions) + 1;
    SettingsStore::SetInt(Keys::CurrentSessions, currentSessions);
    SettingsStore::Save();
}

void RateUsDialog::Reflect(Reflector<RateUsDialog>& r) { r.field("currentSessions", &RateUsDialog::currentSessions); }

TT_COMPONENT(RateUsDialog);

}  // namespace tt
