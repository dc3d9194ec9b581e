/*
 * Opens an addition gate on behalf of a caller and ties the caller's action to the answer. AskFor
 * takes a gate already in the world or places the template, hands it the callbacks, and then asks;
 * AskForLink does the same with a link as the action. The gate variant defined here also switches
 * between two layouts around each opening.
 */
#include "parental/AdditionParentalPanel.h"

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "parental/ParentalSupport.h"

namespace tt {

namespace {
constexpr const char* kGateTemplate = "Parental/AdditionGate";
TT_REQUIRES_RESOURCE("Parental/AdditionGate");

// A gate that shows when its own object is shown: its parent is on screen (or it has none).
bool CanShow(const AdditionGateBase& g) {
    GameObject* go = g.gameObject();
    if (go->pendingDestroy() || g.destroyed()) return false;
    return !go->parent() || go->parent()->activeInHierarchy();
}

// Searches by the base type, so both variants qualify; the first one that can show is taken.
AdditionGateBase* FindShowableGate() {
    for (AdditionGateBase* g : World::current().FindObjectsOfType<AdditionGateBase>(true))
        if (CanShow(*g)) return g;
    return nullptr;
}
}  // namespace

void AdditionParentalPanel::HideOnOpening() {
    // Both layouts are hidden whichever was showing; the setting is consulted only on closing, so
    // a change made meanwhile decides which one returns.
    SetShown(off_obj.get(), false);
    SetShown(off_objabtest.get(), false);
}

void AdditionParentalPanel::ShowOnClosing() {
    if (SettingsStore::GetInt(Keys::SwapModes) != 0) SetShown(off_objabtest.get(), true);
    else SetShown(off_obj.get(), true);
}

// The result tells only whether a question was opened, not how it was answered. When it is false,
// neither callback is called.
bool AdditionParentalPanel::AskFor(const std::string& reason, std::function<void()> onRight,
                                   std::function<void()> onClosed) {
    if (!World::exists()) return false;
    AdditionGateBase* gate = FindShowableGate();
    if (!gate && Content::exists() && Content::current().HasTemplate(kGateTemplate)) {
        if (GameObject* placed = Content::current().Instantiate(kGateTemplate)) {
            placed->SetActive(false);
            // A template without a gate component leaves this null and ends in the refusal below.
            gate = placed->GetComponent<AdditionGateBase>();
        }
    }
    if (!gate) {
        // Never the guarded action without the gate.
        Log::error("parental gate: none to show for \"", reason, "\"; the grown-up action stays closed");
        return false;
    }
    GameObject* go = gate->gameObject();
    // If the gate was open, the earlier request's closing callback runs during this call, before
    // Guard overwrites it.
    go->SetActive(false);  // drops an earlier request before this one is handed over
    gate->Guard(std::move(onRight), std::move(onClosed));
    gate->Ask(reason);
    return true;
}

bool AdditionParentalPanel::AskForLink(const std::string& reason, const std::string& linkKey,
                                       std::function<void()> onClosed) {
    // The key is captured by value because the action runs after this function has returned, when
    // a reference could dangle.
    return AskFor(reason, [linkKey] { OpenSettingsLink(linkKey, "parental gate"); }, std::move(onClosed));
}

void AdditionParentalPanel::Reflect(Reflector<AdditionParentalPanel>& r) {
    r.base<AdditionGateBase>().field("off_objabtest", &AdditionParentalPanel::off_objabtest);
}

TT_COMPONENT(AdditionParentalPanel);

}  // namespace tt
