/*
 * Delivers by-name messages, swaps pictures, toggles objects and opens configured links for other
 * components. The helpers tolerate incomplete setups: an unset object is ignored, while a missing
 * operation, picture component or address is logged.
 */
#include "parental/ParentalSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Content.h"
#include "engine/ui/Image.h"

namespace tt {

bool SendMessageTo(GameObject& target, const std::string& name, const Value& arg, GameObject* objectArg) {
    // A dot selects the qualified form: "Gate.Open" goes to CallOperation, while "Open" is looked
    // up on each component below.
    if (name.find('.') != std::string::npos) {
        std::string err;
        if (CallOperation(target, name, arg, objectArg, &err)) return true;
        Log::warn("message \"", name, "\" to ", target.path(), ": ", err);
        return false;
    }
    // Collected first: an operation may add or remove components of the object.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components())
        if (!c->destroyed() && c->type() && c->type()->findOp(name)) receivers.emplace_back(c.get());
    if (receivers.empty()) {
        Log::warn("message \"", name, "\" to ", target.path(), ": no component has that operation");
        return false;
    }
    for (auto& r : receivers) {
        Component* c = r.get();
        // An earlier receiver's operation may have destroyed this one; its reference then reads
        // null.
        if (!c) continue;
        const OpInfo* op = c->type()->findOp(name);
        World::SafeCall(*c, op->name.c_str(), [&] { op->call(*c, arg, objectArg); });
    }
    // True means that a receiver was found, not that its operation succeeded.
    return true;
}

void ShowSprite(GameObject* go, const Sprite* sprite) {
    if (!go) return;
    // The sprite renderer wins when an object has both; the image is then left alone.
    if (auto* sr = go->GetComponent<SpriteRenderer>()) sr->sprite = sprite;
    else if (auto* img = go->GetComponent<UIImage>()) img->sprite = sprite;
    else Log::warn(go->path(), ": no sprite renderer or image to show a sprite on");
}

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

void OpenSettingsLink(const std::string& dottedKey, const char* who) {
    // Addresses are configuration, never literals in code.
    std::string url = Content::exists() ? Content::current().SettingString(dottedKey) : std::string();
    // Without loaded content the address is empty too, so both cases end here.
    if (url.empty()) {
        Log::error(who, ": no \"", dottedKey, "\" in the settings; nothing opens");
        return;
    }
    Platform::OpenURL(url);
}

}  // namespace tt
