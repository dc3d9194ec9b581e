/*
 * Draws the current scene into an off-screen canvas of the Screen's size and writes that out,
 * logging a failed save.
 */
#include "backends/sdl/Screenshot.h"

#include "backends/sdl/SdlRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/SceneDraw.h"

namespace tt {

bool SaveFrameAsPng(const std::string& path) {
    OffscreenCanvas canvas(Screen::width, Screen::height);
    // The canvas constructor has already logged why it failed.
    if (!canvas.ok()) return false;
    DrawList dl;
    BuildDrawList(dl);
    canvas.Draw(dl);
    std::string err;
    if (!canvas.SavePng(path, &err)) {
        Log::error("screenshot ", path, ": ", err);
        return false;
    }
    return true;
}

}  // namespace tt
