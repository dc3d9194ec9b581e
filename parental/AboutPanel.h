#pragma once
// The grown-ups' about panel, reached through the addition gate: it always opens on its first
// page and offers the store pages and the privacy policy. Its links are grown-up functions and
// belong only on a panel behind the gate.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AboutPanel : public Component {
public:
    std::vector<Ref<GameObject>> panels;  // the pages; the first shows on opening
    Ref<GameObject> Unicorn;              // hidden while the panel is open (the mascot)

    void OnEnable() override;

    void Rateus();         // the companion colouring app's store page
    void MoreGameClick();  // the maker's developer page on the store
    void PrivacyLink();
    void CloseAbout();

    // Additions of this panel's own: its tabs, the application's own store page and the terms.
    void ShowPage(int index);
    void RateApp();
    void TermsLink();

    static void Reflect(Reflector<AboutPanel>& r);
};

}  // namespace tt
