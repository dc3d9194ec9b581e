// tapatune: parses the command line and starts a backend.
#include <cstdio>

#include "app/Application.h"
#include "app/ArtTools.h"
#include "engine/core/Memory.h"

// Sets up the allocator before anything else, parses the arguments and hands over to one run mode,
// whose result becomes the exit code. The modes are tried in a fixed order, so the earlier one
// wins when several are asked for, and the window is the fallback.
int main(int argc, char** argv) {
    tt::TuneAllocator();
    tt::AppOptions opt;
    std::string msg;
    if (!tt::ParseCommandLine(argc, argv, opt, msg)) {
        std::fprintf(stderr, "%s\n", msg.c_str());
        // rfind from position 0 tests only the beginning of the text: a usage message exits with
        // 0, any other with 2.
        return msg.rfind("usage:", 0) == 0 ? 0 : 2;
    }
    if (opt.validate) return tt::RunValidate(opt);
    if (!opt.renderSvgIn.empty()) return tt::RunRenderSvg(opt.renderSvgIn, opt.renderSvgOut, opt.renderW, opt.renderH);
    if (!opt.contactSheetOut.empty())
        return tt::RunContactSheet(opt.contactSheetOut, opt.contactSheetDirs,
                                   opt.contentDir.empty() ? tt::FindContentDir(argv[0]) : opt.contentDir);
    if (opt.monkeyActions > 0) return tt::RunMonkey(opt);
    if (opt.headless) return tt::RunHeadless(opt);
    return tt::RunWindowed(opt);
}
