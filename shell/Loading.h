#pragma once
// A text loading panel: ".", "..", "..." half a second apart, loading its scene on the way.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Text;

class Loading : public Component {
public:
    Ref<Text> loadText;
    bool comp_screen = false;  // true loads at "..", false at "..."
    std::string SceneName;

    // Where the child came from; kept for the lullaby carousel, nothing acts on it.
    static inline std::string cameFrom;

    void OnEnable() override;

    static void Reflect(Reflector<Loading>& r);

private:
    Sequence Dots();
    void SetText(const char* t);
    void LoadTarget();
};

}  // namespace tt
