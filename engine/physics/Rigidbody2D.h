#pragma once
// A body the physics moves: dynamic bodies fall with gravity and take forces and impulses;
// kinematic bodies move by their velocity; static ones stay where their object is. Colliders
// on the object and on its children (without a rigidbody of their own) are carried by it.
// After each fixed step the body's pose is written back to the object's transform; moving the
// object in between teleports the body.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

class b2Body;

namespace tt {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // Another spelling of bodyType == Kinematic (false means Dynamic); whichever of the two
    // was changed last wins at the next step.
    bool isKinematic = false;
    bool simulated = true;  // false: the body and its colliders take part in nothing
    float gravityScale = 1;
    float mass = 1;         // set directly; it does not follow the colliders' area
    float drag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    Vec2 velocity;               // world units per second
    float angularVelocity = 0;   // degrees per second

    // Force acts over the next fixed step; an impulse changes the velocity at once.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to a world position during the next fixed step (a kinematic body gets
    // there exactly; a static one jumps there).
    void MovePosition(Vec2 position);
    Vec2 position() const;  // the object's world position (x, y)
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody2D() override;

    static void Reflect(Reflector<Rigidbody2D>& r);

private:
    friend class Physics2DWorld;
    int registryIndex_ = -1;
    b2Body* body_ = nullptr;
    // What the physics side last saw or wrote, to tell a change made by a component.
    RigidbodyType2D seenType_ = RigidbodyType2D::Dynamic;
    bool seenKinematic_ = false;
    Vec2 seenVelocity_;
    float seenAngularVelocity_ = 0;
    float appliedMass_ = -1;
    bool massDirty_ = true;
    // The object's pose (x, y, angle in radians) as the body last left it.
    float poseX_ = 0, poseY_ = 0, poseA_ = 0;
    float bodyX_ = 0, bodyY_ = 0, bodyAngle_ = 0;  // and the body's own pose then
    Vec2 pendingForce_;
    bool moveRequested_ = false;
    Vec2 moveTarget_;
};

}  // namespace tt
