#pragma once
// The grown-up's answer when the system cannot open a link (no browser on the machine): a small
// card with the address, to be opened somewhere else, and an OK button. The platform hands every
// failed link to `Show` (wired by the process); the card comes from the template
// "Parental/LinkCard", placed once in the active scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Text;

class LinkCard : public Component {
public:
    Ref<Text> address;  // the label that shows the address

    static void Show(const std::string& url);
    void Close();

    static void Reflect(Reflector<LinkCard>& r);
};

}  // namespace tt
