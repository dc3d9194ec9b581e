#include "shell/AbTesting.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void AbTesting::OnEnable() {
    InvokeRepeating([] {
        SettingsStore::SetInt(Keys::SwapModes, 1);
        SettingsStore::SetInt(Keys::FreeGamesBtns, 1);
    }, kPeriod, kPeriod);
}

// Deactivation already ends the calls; disabling the component alone must end them too.
void AbTesting::OnDisable() { CancelInvoke(); }

void AbTesting::Reflect(Reflector<AbTesting>&) {}

TT_COMPONENT(AbTesting);

}  // namespace tt
