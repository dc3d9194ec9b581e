// The desktop window backend.
#include <cstdio>
#include <cstdlib>

#include "app/Application.h"

namespace tt {

int RunWindowed(const AppOptions&) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr,
                     "tapatune: no display is available. Run headless instead, e.g.\n"
                     "  tapatune --headless --script content/tour.scn --events-out - --shots out/shots\n");
        return 1;
    }
    std::fprintf(stderr, "tapatune: the window is not available in this build yet\n");
    return 1;
}

}  // namespace tt
