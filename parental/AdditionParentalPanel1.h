#pragma once
// The second addition gate variant: hides only `off_obj`, answers right (and closes) with the
// shared tap sound, and plays the wrong sound only while that audio source is enabled.
#include "parental/AdditionGateBase.h"

namespace tt {

class AdditionParentalPanel1 : public AdditionGateBase {
public:
    static void Reflect(Reflector<AdditionParentalPanel1>& r);

protected:
    void PlayRight() override;
    void PlayWrong() override;
    void PlayClose(GameObject* hiding) override;
};

}  // namespace tt
