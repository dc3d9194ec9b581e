/*
 * Spaces out a review panel with two stored counters: IsReviewedCustom1 counts starts since the
 * last showing, IsReviewedCustom limits the showings. The rate key, set after the gate, ends them.
 */
#include "menus/Request_Review.h"

#include "app/Catalogue.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "menus/RateUsHandler.h"

namespace tt {

void Request_Review::Start() {
    // With both counters at 0 and no other writer, starts one to three raise IsReviewedCustom1 to
    // 3 and the fourth shows the panel. The reset to 0 and the increment below leave 1, so the
    // next showing comes three starts later.
    if (SettingsStore::GetInt(Keys::IsReviewedCustom) <= 2 && SettingsStore::GetInt(Keys::IsReviewedCustom1) == 3 &&
        SettingsStore::GetInt(Keys::rate) == 0) {
        if (review_panel) review_panel->SetActive(true);
        SettingsStore::SetInt(Keys::IsReviewedCustom, SettingsStore::GetInt(Keys::IsReviewedCustom) + 1);
        SettingsStore::SetInt(Keys::IsReviewedCustom1, 0);
    }
    SettingsStore::SetInt(Keys::IsReviewedCustom1, SettingsStore::GetInt(Keys::IsReviewedCustom1) + 1);
}

void Request_Review::OnCheckRate() {
    if (review_panel) review_panel->SetActive(false);
    // Rated only once a grown-up has answered the gate: a child's tap switches nothing off.
    RateUsHandler::OpenStorePageBehindGate([] { SettingsStore::SetInt(Keys::rate, 1); });
}

void Request_Review::Later() {
    if (review_panel) review_panel->SetActive(false);
}

void Request_Review::Reflect(Reflector<Request_Review>& r) {
    r.field("review_panel", &Request_Review::review_panel).op("OnCheckRate", &Request_Review::OnCheckRate)
        .op("Later", &Request_Review::Later);
}

TT_COMPONENT(Request_Review);

}  // namespace tt
