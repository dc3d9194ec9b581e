#pragma once
// The next-free-game button inside an activity: in free-games mode it appears a few seconds
// after the activity starts and leads, through the loading screen, to the next activity of the
// chain. The object stays active (its scale is 0 until it appears) so its start step runs.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class FreeGameBtn : public Component {
public:
    std::string New_String;   // target when "FreeGamesBtns" is 0
    std::string OtherString;  // target when "FreeGamesBtns" is 1
    Ref<GameObject> Loading;  // optional: the loading screen
    std::vector<Ref<GameObject>> Off_Object;
    bool Is_Done = false;

    static inline bool on = false;  // a free-games next button has been shown in this visit

    void Start() override;
    void OnCheckLoadStirn();

    static void Reflect(Reflector<FreeGameBtn>& r);

private:
    Sequence Appear();
    void Show(bool grow);
};

}  // namespace tt
