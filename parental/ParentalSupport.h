#pragma once
// Small helpers shared by the parental gate's components.
#include <string>

#include "engine/core/Value.h"

namespace tt {

class GameObject;
struct Sprite;

// Calls the operation `name` on `target` as a by-name message: "Component.Operation" reaches that
// component, a bare "Operation" every component of the object that has it. False (logged) when
// nothing on the object answers to the name.
bool SendMessageTo(GameObject& target, const std::string& name, const Value& arg = Value(),
                   GameObject* objectArg = nullptr);

// Shows `sprite` on the object's sprite renderer or, for objects on a canvas, its UI image.
void ShowSprite(GameObject* go, const Sprite* sprite);

// Shows or hides an object that may be unset.
void SetShown(GameObject* go, bool shown);

// The address of a link kept in content/settings.json ("links.storePage"), opened in the
// browser; a missing address is logged and nothing opens. Every link out of the application
// goes through here; one the system cannot open reaches the grown-up as a card (LinkCard).
void OpenSettingsLink(const std::string& dottedKey, const char* who);

}  // namespace tt
