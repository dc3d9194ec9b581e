/*
 * Shows a link's address as text on a reusable card. Show takes a card that already exists or
 * places one from the template, fills in the address and activates it. Close deactivates the card
 * without destroying it.
 */
#include "parental/LinkCard.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"
#include "engine/ui/Text.h"

namespace tt {

namespace {
constexpr const char* kCardTemplate = "Parental/LinkCard";
TT_REQUIRES_RESOURCE("Parental/LinkCard");

LinkCard* FindCard() {
    // A card about to be destroyed is passed over, or the address would go to an object that is
    // vanishing.
    for (LinkCard* c : World::current().FindObjectsOfType<LinkCard>(true))
        if (!c->destroyed() && !c->gameObject()->pendingDestroy()) return c;
    return nullptr;
}
}  // namespace

void LinkCard::Show(const std::string& url) {
    if (!World::exists()) return;
    LinkCard* card = FindCard();
    if (!card && Content::exists() && Content::current().HasTemplate(kCardTemplate))
        if (GameObject* placed = Content::current().Instantiate(kCardTemplate)) card = placed->GetComponent<LinkCard>();
    // Also reached when the placed template has no LinkCard on its top object.
    if (!card) {
        Log::error("link card: none to show for ", url);
        return;
    }
    if (Text* t = card->address.get()) t->text = url;
    card->gameObject()->SetActive(true);
}

void LinkCard::Close() { gameObject()->SetActive(false); }

void LinkCard::Reflect(Reflector<LinkCard>& r) {
    r.field("address", &LinkCard::address).op("Close", &LinkCard::Close);
}

TT_COMPONENT(LinkCard);

}  // namespace tt
