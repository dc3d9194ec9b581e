/*
 * Deactivates an object tagged "Player" when its collider enters the trigger; the object is not
 * destroyed and can be shown again.
 */
#include "kit/Destroye_Immediately.h"

#include "engine/physics/Collider2D.h"
#include "engine/reflect/Reflect.h"

namespace tt {

void Destroye_Immediately::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject()->CompareTag("Player")) other.gameObject()->SetActive(false);
}

void Destroye_Immediately::Reflect(Reflector<Destroye_Immediately>&) {}

TT_COMPONENT(Destroye_Immediately);

}  // namespace tt
