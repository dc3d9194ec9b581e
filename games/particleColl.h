#pragma once
// Rinsing: the shower washes away each soaped spot it touches; when every soaped spot is gone
// the washing is done.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class particleColl : public Component {
public:
    int d = 0;  // spots rinsed by this shower

    static inline int c = 0;  // spots soaped so far

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void Reflect(Reflector<particleColl>& r);

private:
    Sequence Rinse(Ref<GameObject> spot);
};

}  // namespace tt
