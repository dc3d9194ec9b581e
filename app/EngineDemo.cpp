/*
 * Drives the demo scene from engine callbacks: Start sets endless tweens going, a press on a drum
 * plays its effects, a tap kicks the ball and a trigger area counts it. The components do not call
 * each other; the kicker and the goal meet only through the ball object both refer to.
 */
#include "app/EngineDemo.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace tt {

void EngineDemo::Start() {
    if (sun) Tweens::Scale(sun.get(), 1.12f, 0.9f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    if (cloud) {
        Vec3 p = cloud->localPosition;
        Tweens::MoveX(cloud.get(), p.x + 4, 5).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
}

void EngineDemo::PlayNote() {
    // The three effects are independent, so a reference left empty drops only its own part.
    if (melody) melody->Play();
    if (sparkles) sparkles->Emit(24);
    if (star) star->SetTrigger("Press");
}

void EngineDemo::Reflect(Reflector<EngineDemo>& r) {
    r.field("sun", &EngineDemo::sun)
        .field("cloud", &EngineDemo::cloud)
        .field("star", &EngineDemo::star)
        .field("sparkles", &EngineDemo::sparkles)
        .field("melody", &EngineDemo::melody)
        .op("PlayNote", &EngineDemo::PlayNote);
}

void DemoDrum::OnMouseDown() {
    ++hits;
    if (sound) sound->PlayOneShot(sound->clip);
    if (burst) burst->Emit(16);
    // A squash still running from an earlier press is ended first; a tween begun halfway would
    // take the squashed size as its resting size.
    Tweens::Kill(gameObject(), true);
    // Two yoyo loops of 0.12 s go out and back, so the drum is at its starting scale again after
    // 0.24 s.
    Tweens::Scale(gameObject(), Vec3{1.15f, 0.85f, 1}, 0.12f).SetLoops(2, LoopType::Yoyo);
}

void DemoDrum::Reflect(Reflector<DemoDrum>& r) {
    r.field("sound", &DemoDrum::sound).field("burst", &DemoDrum::burst).field("hits", &DemoDrum::hits);
}

void DemoGoal::OnTriggerEnter2D(Collider2D& other) {
    // Other bodies may cross the area too; without this test they would score and send the ball
    // back to the top.
    if (!ball || other.gameObject() != ball.get()) return;
    ++goals;
    if (label) label->text = "Goals: " + std::to_string(goals);
    if (cheer) cheer->Play();
    // Back to the top for another roll: moving the object moves its body.
    ball->setPosition(ballStart);
    // Speed and spin from the last roll are cleared as well, or the ball would start the next one
    // with them.
    if (auto* rb = ball->GetComponent<Rigidbody2D>()) {
        rb->velocity = {0, 0};
        rb->angularVelocity = 0;
    }
}

void DemoKicker::FixedUpdate() {
    Camera* cam = Camera::main();
    auto* body = ball ? ball->GetComponent<Rigidbody2D>() : nullptr;
    if (!cam || !body) return;
    for (const Touch& t : Input::touches()) {
        // Only a finger that has just gone down counts, so holding it does not keep pushing.
        if (t.phase != TouchPhase::Began) continue;
        Vec3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
        Collider2D* hit = Physics2D::OverlapPoint({p.x, p.y});
        if (!hit || hit->gameObject() != gameObject()) continue;
        ++kicks;
        // The loop goes on after a hit: two fingers landing together give two impulses, 8 in all
        // with the default push of 4.
        body->AddForce({0, push}, ForceMode2D::Impulse);
    }
}

void DemoKicker::Reflect(Reflector<DemoKicker>& r) {
    r.field("ball", &DemoKicker::ball).field("push", &DemoKicker::push).field("kicks", &DemoKicker::kicks);
}

void DemoGoal::Reflect(Reflector<DemoGoal>& r) {
    r.field("ball", &DemoGoal::ball)
        .field("ballStart", &DemoGoal::ballStart)
        .field("label", &DemoGoal::label)
        .field("cheer", &DemoGoal::cheer)
        .field("goals", &DemoGoal::goals);
}

TT_COMPONENT(EngineDemo);
TT_COMPONENT(DemoDrum);
TT_COMPONENT(DemoGoal);
TT_COMPONENT(DemoKicker);

}  // namespace tt
