#pragma once
// Counts the sessions: each start adds one to "CurrentSessions" and flushes the store a frame later.
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RateUsDialog : public Component {
public:
    int currentSessions = 0;

    void Start() override;

    static void Reflect(Reflector<RateUsDialog>& r);

private:
    Sequence FlushStore();
};

}  // namespace tt
