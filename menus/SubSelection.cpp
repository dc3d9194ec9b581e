/*
 * Stores 1 under the Onetim settings key when the component starts; it has no fields to reflect.
 */
#include "menus/SubSelection.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void SubSelection::Start() { SettingsStore::SetInt(Keys::Onetim, 1); }

void SubSelection::Reflect(Reflector<SubSelection>&) {}

TT_COMPONENT(SubSelection);

}  // namespace tt
