#pragma once
// The persistent rate-us prompt: a talking character asks grown-ups for a store rating above
// five stars. The arrival check of the category screen and the mini-games sub-selection decides
// when it opens; the prompt itself (Star_Controller) lives on `rate`, a child of this object.
// List this component first on its object: a later copy hides itself before the object's other
// components (the review client) wake up.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RateUsHandler : public Component {
public:
    Ref<GameObject> rate;  // the prompt panel

    // Actions to run once when the prompt closes (the mascot's greeting follows the prompt).
    std::vector<std::function<void()>> end;

    static inline Ref<RateUsHandler> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Rate();   // four or five stars: the platform's review flow, no gate
    void cross();  // fewer stars or the close button
    void AddEnd(std::function<void()> action) { end.push_back(std::move(action)); }

    // The arrival check shared by the category screen and the mini-games sub-selection.
    // `greeting` is the mascot's greeting on the category screen (empty elsewhere): it runs now
    // when no prompt opens and "Welcome" reads 0, or when the prompt closes. True when the
    // prompt opened.
    static bool WaitForRateUs(const std::function<void()>& greeting = {});

    // Every rating surface a child can reach without the gate opens the store page through this:
    // the parental gate is asked first and only a right answer opens the page, after running
    // `onRated` (the surface's own "rated" mark; a wrong answer or a closed gate writes nothing).
    static void OpenStorePageBehindGate(std::function<void()> onRated = {});

    static void Reflect(Reflector<RateUsHandler>& r);

private:
    void runEnd();
};

}  // namespace tt
