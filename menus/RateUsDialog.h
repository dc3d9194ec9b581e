#pragma once
// Counts the sessions: each start adds one to "CurrentSessions" and flushes the store at once.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RateUsDialog : public Component {
public:
    int currentSessions = 0;

    void Start() override;

    static void Reflect(Reflector<RateUsDialog>& r);
};

}  // namespace tt
