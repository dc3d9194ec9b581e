#pragma once
// The scene-leaving buttons of the shell:
//  - Loadscene, a home button (a sprite with a collider, or a UI button bound to
//    OnCheckLoadscene). Inside "MiniGames" it returns to the mini-games sub-selection, everywhere
//    else to the category screen.
//  - LoadScene, a button that loads the second scene of the build list.
// (One file pair for both: their names differ only in case.)
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Loadscene : public Component {
public:
    bool isselection = false;   // true turns the button off
    bool ispianoScene = false;  // copies its object's name into scenename
    std::string scenename;

    // Index of the selection item to highlight on return.
    static inline int levelloaded = 0;

    void OnMouseDown() override;
    void OnMouseUp() override;

    void OnCheckLoadscene();
    void BAckTo(int val);
    void Clicked();
    void Clicked2(const std::string& templatePath);

    static void Reflect(Reflector<Loadscene>& r);

private:
    void GoHome();
};

class LoadScene : public Component {
public:
    void LoadMe();

    static void Reflect(Reflector<LoadScene>& r);
};

}  // namespace tt
