/*
 * Counts calls in a stored key and opens one of the panels at fixed counts. OnCheckRate hides them
 * all and, once the gate is answered, sets the rate key that stops later showings.
 */
#include "menus/Request_ReviewNew.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "menus/RateUsHandler.h"

namespace tt {

void Request_ReviewNew::Awake() { instance = this; }

void Request_ReviewNew::RequestReviewAndroid() {
    // The new count is stored before the rate check, so calls go on counting after a rating.
    const int calls = SettingsStore::GetInt(Keys::IsReviewedCustom) + 1;
    SettingsStore::SetInt(Keys::IsReviewedCustom, calls);
    if (SettingsStore::GetInt(Keys::rate) == 1) return;
    size_t panel;
    // The match is exact: a stored 6 becomes 7 and picks panel 1, while 8 picks none.
    switch (calls) {
        case 4: panel = 0; break;
        case 7: panel = 1; break;
        case 11: panel = 2; break;
        case 17: panel = 3; break;
        default: return;
    }
    // A short list or a null entry shows nothing, yet the call has been counted and that panel's
    // turn is over.
    if (panel < review_panel.size() && review_panel[panel]) review_panel[panel]->SetActive(true);
}

void Request_ReviewNew::OnCheckRate() {
    for (auto& p : review_panel)
        if (p) p->SetActive(false);
    // Rated only once a grown-up has answered the gate: a child's tap switches nothing off.
    RateUsHandler::OpenStorePageBehindGate([] { SettingsStore::SetInt(Keys::rate, 1); });
}

void Request_ReviewNew::Reflect(Reflector<Request_ReviewNew>& r) {
    r.field("review_panel", &Request_ReviewNew::review_panel)
        .op("RequestReviewAndroid", &Request_ReviewNew::RequestReviewAndroid)
        .op("OnCheckRate", &Request_ReviewNew::OnCheckRate)
        .staticField("instance", &Request_ReviewNew::instance);
}

TT_COMPONENT(Request_ReviewNew);

}  // namespace tt
