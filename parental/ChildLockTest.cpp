/*
 * Puts the configured sprites on the configured images each time the component is enabled, pairing
 * the two lists by index.
 */
#include "parental/ChildLockTest.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace tt {

void ChildLockTest::OnEnable() {
    // The shorter list sets the end: with three images and two sprites, the third image keeps its
    // picture. An unset image still uses up its index.
    for (size_t i = 0; i < ChildBtn.size() && i < NewBtns.size(); ++i)
        if (UIImage* img = ChildBtn[i].get()) img->sprite = NewBtns[i];
    if (UIImage* img = NextvlBtn.get()) img->sprite = NextvlSp;
    if (UIImage* img = AutoPlayBtn.get()) img->sprite = AutoPlaySp;
}

void ChildLockTest::Reflect(Reflector<ChildLockTest>& r) {
    r.field("ChildBtn", &ChildLockTest::ChildBtn)
        .field("NewBtns", &ChildLockTest::NewBtns)
        .field("NextvlBtn", &ChildLockTest::NextvlBtn)
        .field("AutoPlayBtn", &ChildLockTest::AutoPlayBtn)
        .field("NextvlSp", &ChildLockTest::NextvlSp)
        .field("AutoPlaySp", &ChildLockTest::AutoPlaySp);
}

TT_COMPONENT(ChildLockTest);

}  // namespace tt
