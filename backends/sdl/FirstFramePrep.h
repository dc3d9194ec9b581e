#pragma once
// The first frame of a scene loading in the background, drawn ahead in outline: once the load
// has built the scene (asleep, in no scene), a copy of it is shown for a moment in a rehearsal
// (World::Rehearse: laid out, no hook run), the frame it would draw is listed, and the renderer
// makes that frame's sprite rasters on its worker thread while the old scene plays on. The copy
// goes at once; the scene itself is not touched, so it wakes exactly as a direct load's would.
#include "engine/core/World.h"

namespace tt {

class SdlRenderer;

class FirstFramePrep : public Subsystem {
public:
    explicit FirstFramePrep(SdlRenderer& renderer) : renderer_(renderer) {}
    void Run(Phase, float) override {}
    void OnScenePrepared(Scene& next) override;

private:
    SdlRenderer& renderer_;
};

}  // namespace tt
