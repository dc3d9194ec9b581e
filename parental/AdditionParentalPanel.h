#pragma once
// The addition gate in front of grown-up functions (the about and settings panel, the store
// page). Its object is the gate: the opening screen writes "ParentalReason", logs
// "ParentsPopupShown" and shows it; a right answer shows `activeObject` (or, with `rateUs` and
// no `activeObject`, opens the store page); the outcome is logged as "ParentsPopupClosed".
//
// The safe form for a control a child can reach without the gate (a rate button, a star run,
// the loading screen's rate link): do not open the page, ask the gate for it.
//
//   AdditionParentalPanel::AskForLink("RateUs", "links.storePage");
//   AdditionParentalPanel::AskFor("RateUs", [] { SettingsStore::SetInt(Keys::RateDone, 1); ... },
//                                 [this] { /* the gate has closed, whatever the answer */ });
//
// AskFor writes the reason and logs the shown event itself, opens the gate with a fresh question
// and runs `onRight` only after a right answer (logged "Correct"); a wrong answer ("Wrong") or
// the close button ("Close") drops it. The gate closes after the answer in both cases;
// `onClosed` then runs (after `onRight`). The gate used is an addition gate of the running world
// whose parent is shown (either variant; its `activeObject` is left alone), or else the template
// "Parental/AdditionGate" placed once in the active scene. When no gate can be shown the call
// is logged, returns false and the action never runs.
#include <functional>
#include <string>

#include "parental/AdditionGateBase.h"

namespace tt {

class AdditionParentalPanel : public AdditionGateBase {
public:
    Ref<GameObject> off_objabtest;  // the other layout, shown on closing when "SwapModes" is not 0

    static bool AskFor(const std::string& reason, std::function<void()> onRight,
                       std::function<void()> onClosed = {});
    // AskFor with the link of content/settings.json at `linkKey` as the action.
    static bool AskForLink(const std::string& reason, const std::string& linkKey,
                           std::function<void()> onClosed = {});

    static void Reflect(Reflector<AdditionParentalPanel>& r);

protected:
    void HideOnOpening() override;
    void ShowOnClosing() override;
};

}  // namespace tt
