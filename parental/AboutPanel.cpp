/*
 * Shows one page of the panel at a time, trades places with Unicorn while open, and passes link
 * keys on to OpenSettingsLink.
 */
#include "parental/AboutPanel.h"

#include "engine/reflect/Reflect.h"
#include "parental/ParentalSupport.h"

namespace tt {

void AboutPanel::OnEnable() {
    SetShown(Unicorn.get(), false);
    // Pages keep their shown state across closings, so without this the panel would reopen on the
    // page viewed last.
    ShowPage(0);
}

void AboutPanel::ShowPage(int index) {
    // Everything is hidden first, so an index out of range, such as 3 with three pages, leaves no
    // page on view.
    for (auto& p : panels) SetShown(p.get(), false);
    if (index >= 0 && index < static_cast<int>(panels.size())) SetShown(panels[index].get(), true);
}

void AboutPanel::Rateus() { OpenSettingsLink("links.otherApp", "AboutPanel.Rateus"); }
void AboutPanel::MoreGameClick() { OpenSettingsLink("links.publisherPage", "AboutPanel.MoreGameClick"); }
void AboutPanel::PrivacyLink() { OpenSettingsLink("links.privacyPolicy", "AboutPanel.PrivacyLink"); }
void AboutPanel::RateApp() { OpenSettingsLink("links.storePage", "AboutPanel.RateApp"); }
void AboutPanel::TermsLink() { OpenSettingsLink("links.termsOfService", "AboutPanel.TermsLink"); }

void AboutPanel::CloseAbout() {
    // Nothing else here shows Unicorn again, so deactivating the object directly would leave it
    // hidden.
    gameObject()->SetActive(false);
    SetShown(Unicorn.get(), true);
}

void AboutPanel::Reflect(Reflector<AboutPanel>& r) {
    r.field("panels", &AboutPanel::panels)
        .field("Unicorn", &AboutPanel::Unicorn)
        .op("Rateus", &AboutPanel::Rateus)
        .op("MoreGameClick", &AboutPanel::MoreGameClick)
        .op("PrivacyLink", &AboutPanel::PrivacyLink)
        .op("CloseAbout", &AboutPanel::CloseAbout)
        .op("ShowPage", &AboutPanel::ShowPage)
        .op("RateApp", &AboutPanel::RateApp)
        .op("TermsLink", &AboutPanel::TermsLink);
}

TT_COMPONENT(AboutPanel);

}  // namespace tt
