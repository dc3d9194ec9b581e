#include "menus/RateUsDialog.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void RateUsDialog::Start() {
    currentSessions = SettingsStore::GetInt(Keys::CurrentSessions) + 1;
    SettingsStore::SetInt(Keys::CurrentSessions, currentSessions);  // committed at once
    StartSequence(FlushStore());
}

// The store's log is folded into its file a frame later, so the first frame of a start is shown
// without waiting for the disk.
Sequence RateUsDialog::FlushStore() {
    co_await NextFrame();
    SettingsStore::Save();
}

void RateUsDialog::Reflect(Reflector<RateUsDialog>& r) { r.field("currentSessions", &RateUsDialog::currentSessions); }

TT_COMPONENT(RateUsDialog);

}  // namespace tt
