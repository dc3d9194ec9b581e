#pragma once
// A tool of the bath and teeth games that the child drags onto the character. Its tag picks its
// extras: "Dryer" (hot air, turns the character), "Bubble" (the sponge), "Teeth" (the brush),
// "Water" (the glass). Released, it jumps home and can be dragged again.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;

class DragDrop : public Component {
public:
    Ref<GameObject> hand;       // hint shown by MoveBack; its parent carries the shower
    Ref<GameObject> indi;       // optional: a HandIndiWash demonstrating the drag
    Ref<AudioSource> help;      // played by MoveBack
    bool candrag = true;
    Vec2 pos{};                 // local position at the last press
    Vec3 offset{};              // tool minus pointer, on the drag plane

    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    void MoveBack();

    static void Reflect(Reflector<DragDrop>& r);

private:
    bool IsSponge() const;
    void ShowDemo(bool on);
    AudioSource* OwnSound() const;
    void JumpHome(bool thenRetire);
};

// The primary pointer on the world plane at depth z.
Vec3 PointerOnPlane(float z);

}  // namespace tt
