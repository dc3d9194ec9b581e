/*
 * Reads the command line into AppOptions and runs the game as a Process that owns the content and
 * the world. The constructor opens the settings store, picture library and label font on other
 * threads while it loads the content, then waits for the store and font before opening analytics.
 * Start builds a new world and its first scene, Step advances it, and End destroys it and saves
 * the settings; the store itself stays open until the destructor. RunValidate takes a separate
 * path that loads content and checks it without a Process.
 */
#include "app/Application.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "app/ArtTools.h"
#include "app/Catalogue.h"
#include "backends/sdl/Screenshot.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Raster.h"
#include "engine/render/Svg.h"
#include "menus/Activities.h"
#include "parental/LinkCard.h"

namespace fs = std::filesystem;

namespace tt {

namespace {
constexpr long kMaxMonkeyActions = 10'000'000;

// The sizes are read as long long and checked by ValidSize before they are narrowed to int. w and
// h are written only on success, so a refused text leaves the caller's values alone.
bool parseSize(const std::string& s, int& w, int& h) {
    long long lw, lh;
    int used = 0;
    // %n is not counted in the result, so 2 means both numbers were read; used then marks where
    // reading stopped, and "800x600px" fails because s[used] is 'p'.
    if (std::sscanf(s.c_str(), "%lldx%lld%n", &lw, &lh, &used) != 2 || s[used] != 0 || !Screen::ValidSize(lw, lh))
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}
}  // namespace

// Returns false for --help as well, with the usage text in msg, so the result alone does not tell
// help from an error.
bool ParseCommandLine(int argc, char** argv, AppOptions& o, std::string& msg) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the option's value and moves i past it, so the loop does
        // not read it as an option. The value is taken as it is, even when it starts with a dash.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                msg = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--validate-content") o.validate = true;
        else if (a == "--fresh-data") o.freshData = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--script") { if (!next(o.script)) return false; }
        else if (a == "--scene") { if (!next(o.scene)) return false; }
        else if (a == "--content") { if (!next(o.contentDir)) return false; }
        else if (a == "--content-extra") { if (!next(v)) return false; o.contentExtra.push_back(v); }
        else if (a == "--data-dir") { if (!next(o.dataDir)) return false; }
        else if (a == "--events-out") { if (!next(o.eventsOut)) return false; }
        else if (a == "--shots") { if (!next(o.shotsDir)) return false; }
        else if (a == "--audio-out") { if (!next(o.audioOut)) return false; }
        else if (a == "--seed") {
            if (!next(v)) return false;
            char* end = nullptr;
            errno = 0;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts leading blanks and a sign, and would turn "-1" into
            // 18446744073709551615; the digit test on the first character stops that. errno,
            // cleared above, shows an overflow.
            if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0])) || *end || errno == ERANGE) {
                msg = "--seed needs a whole number from 0 to 18446744073709551615, found \"" + v + "\"";
                return false;
            }
        } else if (a == "--screen") {
            if (!next(v)) return false;
            if (!parseSize(v, o.width, o.height)) {
                msg = "--screen needs WIDTHxHEIGHT, each 1 to " + std::to_string(Screen::kMaxSide) + ", e.g. 2048x1536; found \"" +
                      v + "\"";
                return false;
            }
            o.screenGiven = true;
        } else if (a == "--render-svg") {
            if (!next(o.renderSvgIn) || !next(o.renderSvgOut)) return false;
            // The size is optional: the next argument is used up only when it parses whole as a
            // size, otherwise it stays for the loop to read as an option.
            if (i + 1 < argc && parseSize(argv[i + 1], o.renderW, o.renderH)) ++i;
        } else if (a == "--contact-sheet") {
            if (!next(o.contactSheetOut)) return false;
            while (i + 1 < argc && argv[i + 1][0] != '-') o.contactSheetDirs.push_back(argv[++i]);
        } else if (a == "--monkey" || a == "--rounds") {
            if (!next(v)) return false;
            int& n = a == "--monkey" ? o.monkeyActions : o.monkeyRounds;
            char* end = nullptr;
            long k = std::strtol(v.c_str(), &end, 10);
            // strtol clamps an overflowing number to the limits of long, so the range test refuses
            // it too, and what passes fits an int.
            if (v.empty() || *end || k < 1 || k > kMaxMonkeyActions) {
                msg = a + " needs a whole number from 1 to " + std::to_string(kMaxMonkeyActions) + ", found \"" + v + "\"";
                return false;
            }
            n = static_cast<int>(k);
        } else if (a == "--shard") {
            if (!next(v)) return false;
            int k = -1, n = 0, used = 0;
            // Shards count from 0: "3/4" is the last of four and "4/4" is refused.
            if (std::sscanf(v.c_str(), "%d/%d%n", &k, &n, &used) != 2 || v[used] != 0 || n < 1 || n > 64 || k < 0 || k >= n) {
                msg = "--shard needs K/N with 0 <= K < N <= 64, found \"" + v + "\"";
                return false;
            }
            o.monkeyShard = k;
            o.monkeyShards = n;
        } else if (a == "--help" || a == "-h") {
            msg = "usage: tapatune [--scene NAME] [--screen WxH] [--data-dir DIR]\n"
                  "       tapatune --headless --script FILE.scn [--seed N] [--screen WxH] [--data-dir DIR]\n"
                  "                [--events-out FILE|-] [--shots DIR] [--audio-out FILE.wav] [--fresh-data]\n"
                  "       tapatune --validate-content\n"
                  "       tapatune --render-svg IN.svg OUT.png [WxH]\n"
                  "       tapatune --contact-sheet OUT.png [DIR ...]\n"
                  "       tapatune --monkey ACTIONS [--scene NAME] [--shard K/N] [--seed N] [--rounds N]\n"
                  "any form: [--content DIR] [--content-extra DIR ...] (the test rooms: tests/content)";
            return false;
        } else {
            msg = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    if (o.headless && o.script.empty()) {
        msg = "--headless needs --script FILE.scn";
        return false;
    }
    if (!o.audioOut.empty() && !o.headless) {
        msg = "--audio-out records a headless run; add --headless --script FILE.scn";
        return false;
    }
    return true;
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset. The last resort is a folder relative to
    // the current one.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tapatune";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tapatune";
    return "tapatune-data";
}

std::string FindContentDir(const std::string& argv0) {
    std::error_code ec;
    // The link in /proc leads to the running binary whatever the current folder is; argv0 is used
    // only when the link cannot be resolved.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    // A folder counts only if it holds build.json. The order prefers content beside the binary,
    // then one level above, then the source tree, then the current folder.
    for (fs::path p : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content",
                       fs::path(TT_SOURCE_DIR) / "content", fs::current_path(ec) / "content"})
        if (fs::exists(p / "build.json", ec)) return p.string();
    return (fs::path(TT_SOURCE_DIR) / "content").string();
}

// ---- process

Process::Process(AppOptions opt) : opt_(std::move(opt)) {
    Log::setVerbose(opt_.verbose);
    if (opt_.contentDir.empty()) opt_.contentDir = FindContentDir("");
    if (opt_.dataDir.empty()) opt_.dataDir = DefaultDataDir();
    std::error_code ec;
    // Removed before the settings store opens its file there; the folder is created again just
    // below.
    if (opt_.freshData) fs::remove_all(opt_.dataDir, ec);
    fs::create_directories(opt_.dataDir, ec);
    // The settings store opens beside the content load, which does not read it (a first launch
    // creates the store: several ms of SQLite).
    auto settings = std::async(std::launch::async, [file = opt_.dataDir + "/settings.db"] { SettingsStore::Open(file); });
    // So does the picture library, which the content load does not use either. Nothing waits
    // for it here: the first picture read does (the library opens once, whoever asks first), so
    // the first scene's files are read meanwhile (Start).
    pictureLibrary_ = std::async(std::launch::async, SvgDocument::OpenLibrary);
    // And the labels' font (about 1 ms), which the first frame's list measures texts with.
    auto font = std::async(std::launch::async, OpenLabelFont);
    std::vector<std::string> errors;
    contentOk_ = content_.Load(opt_.contentDir, errors);
    // AddFolder stands first in the && so that each extra folder is loaded even after an earlier
    // failure.
    for (auto& extra : opt_.contentExtra) contentOk_ = content_.AddFolder(extra, errors) && contentOk_;
    for (auto& e : errors) Log::error(e);
    settings.get();
    font.get();
    Analytics::Open(opt_.dataDir, opt_.eventsOut);
    Analytics::SetFrameSource([] { return Time::frameCount; });
    Platform::SetDataDir(opt_.dataDir);
    Platform::SetCapturer(SaveFrameAsPng);
    Platform::SetLinkFailureListener(LinkCard::Show);
    Screen::width = opt_.width;
    Screen::height = opt_.height;
    Platform::SetScreenSize(opt_.width, opt_.height);
}

Process::~Process() {
    // End saves the settings, so the store must still be open here and is closed last.
    End();
    Analytics::Close();
    SettingsStore::Close();
}

bool Process::Start(const std::string& scene) {
    End();
    Platform::SetScreenSize(opt_.width, opt_.height);
    world_ = std::make_unique<World>(ProcessStart{opt_.seed, opt_.width, opt_.height});
    world_->SetSceneSource(&content_);
    // The window loads in the background beside its frames; a headless run stays frame-exact.
    world_->SetBackgroundLoading(!opt_.headless);
    // The argument wins over --scene, and the first scene of the build list is the fallback.
    std::string first = !scene.empty() ? scene : !opt_.scene.empty() ? opt_.scene : content_.SceneNameAt(0);
    // The pictures of the rigs the scene names are read and measured several at once before it
    // is built (its build reads them one after another otherwise: most of a screen of characters).
    std::vector<SvgDocument::RigPicture> rigs;
    for (auto& s : first.empty() ? std::vector<std::string>() : content_.SceneStrings(first))
        if (auto rig = Skeletons::RigPictureOf(s)) rigs.push_back(std::move(*rig));
    SvgDocument::PrefetchRigs(rigs);
    if (first.empty() || !world_->LoadSceneImmediate(first)) {
        // Nothing to show: no process rather than an empty world.
        Log::error("cannot start: scene \"", first, "\" ", content_.HasScene(first) ? "could not be built" : "does not exist");
        world_.reset();
        return false;
    }
    return true;
}

void Process::End() {
    if (!world_) return;
    // The world goes first, so settings written while it is torn down are part of the save.
    world_.reset();
    SettingsStore::Save();
}

void Process::Step(float dt) {
    if (world_) world_->Step(dt);
}

int RunValidate(const AppOptions& opt) {
    std::string dir = opt.contentDir.empty() ? FindContentDir("") : opt.contentDir;
    std::vector<std::string> errors;
    Content c;
    c.Load(dir, errors);
    for (auto& extra : opt.contentExtra) c.AddFolder(extra, errors);
    World w;  // components may look at the world while they are built
    // w is declared after c and so destroyed before it, which keeps the scene source alive for the
    // world's whole life.
    w.SetSceneSource(&c);
    c.ValidateAll(errors);
    ValidateCatalogue(c, errors);
    Activities::Validate(c, errors);
    // Only dir is searched for pictures; the extra folders take part in the content checks above.
    ValidateArt(dir, errors);
    for (auto& e : errors) std::printf("%s\n", e.c_str());
    std::printf("content %s: %zu scenes, %zu error%s\n", dir.c_str(), c.buildList().size(), errors.size(),
                errors.size() == 1 ? "" : "s");
    return errors.empty() ? 0 : 1;
}

}  // namespace tt
