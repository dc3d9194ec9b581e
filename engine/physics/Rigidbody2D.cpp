/*
 * Keeps the component side of a 2D body: enabling registers it with the current physics world, and
 * disabling or destroying it takes it out again. Velocity changes, forces and moves are left in
 * fields instead of going to Box2D; only the sleep query and wake-up reach the b2Body, and both
 * accept that there is none yet.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/reflect/Reflect.h"

TT_ENUM_NAMES(tt::RigidbodyType2D, "Dynamic", "Kinematic", "Static");
TT_ENUM_NAMES(tt::ForceMode2D, "Force", "Impulse");

namespace tt {

Rigidbody2D::~Rigidbody2D() {
    if (registryIndex_ >= 0)
        if (auto* w = Physics2DWorld::current()) w->Remove(*this);
}

void Rigidbody2D::OnEnable() {
    if (auto* w = Physics2DWorld::current()) w->Add(*this);
}

void Rigidbody2D::OnDisable() {
    if (auto* w = Physics2DWorld::current()) w->Remove(*this);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    // If the two flags differ, isKinematic was changed since the last sync and outranks bodyType.
    // With bodyType Dynamic, seenKinematic_ false and isKinematic just set to true, the result is
    // false and the force is dropped.
    bool dynamic = isKinematic == seenKinematic_ ? bodyType == RigidbodyType2D::Dynamic : !isKinematic;
    if (!dynamic) return;
    if (mode == ForceMode2D::Impulse) {
        // Through the velocity field, so that it works before the body exists and reads back at once.
        float m = mass > 0 ? mass : 1e-4f;
        // An impulse of (4, 0) on mass 2 adds (2, 0).
        velocity += force / m;
    } else {
        // Forces add up, whereas a repeated MovePosition replaces the earlier target.
        pendingForce_ += force;
    }
}

void Rigidbody2D::MovePosition(Vec2 p) {
    moveRequested_ = true;
    moveTarget_ = p;
}

Vec2 Rigidbody2D::position() const { return gameObject()->position().xy(); }

bool Rigidbody2D::IsSleeping() const { return body_ && !body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Reflect(Reflector<Rigidbody2D>& r) {
    r.field("bodyType", &Rigidbody2D::bodyType)
        .field("isKinematic", &Rigidbody2D::isKinematic)
        .field("simulated", &Rigidbody2D::simulated)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("mass", &Rigidbody2D::mass)
        .field("drag", &Rigidbody2D::drag)
        .field("angularDrag", &Rigidbody2D::angularDrag)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("velocity", &Rigidbody2D::velocity)
        .field("angularVelocity", &Rigidbody2D::angularVelocity)
        .op("WakeUp", &Rigidbody2D::WakeUp);
}

TT_COMPONENT(Rigidbody2D);

}  // namespace tt
