/*
 * Reads the activity manifests, both to list the mini-games and to report mistakes in the data.
 * Rotation collects the loaded content's manifests that carry an integer "rotation" and sorts them
 * by it; RotationAt then picks by position in that list. Validate checks the content it is given
 * and appends its messages to the caller's list, including the gaps and duplicates that would make
 * position and manifest number disagree. No result is cached, so a call to Rotation walks the
 * manifests again.
 */
#include "menus/Activities.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/render/Sprite.h"
#include "engine/scene/Content.h"

namespace tt::Activities {

namespace {
const std::set<std::string> kCategories = {"Cards",  "Games",     "Instruments", "Lullabies", "MusicalVine",
                                           "Musiquarium", "Piano", "PlayAlong", "Sounds"};
// Sub-selection panels: the categories plus the free-games panel.
bool knownPanel(const std::string& p) { return kCategories.count(p) || p == "FreeGames"; }

// A missing key and a value of another type both come back as an empty string, so callers need a
// single test.
std::string text(const Value& m, const char* key) {
    const Value* v = m.find(key);
    return v && v->isString() ? v->asString() : std::string();
}
}  // namespace

std::vector<MiniGame> Rotation() {
    std::vector<std::pair<int64_t, MiniGame>> games;
    if (!Content::exists()) return {};
    for (auto& a : Content::current().activities())
        if (const Value* r = a.manifest.find("rotation"); r && r->isInt())
            games.push_back({r->asInt(), {a.id, text(a.manifest, "template"), text(a.manifest, "analytics")}});
    // Stable, so two games with the same index keep the order in which their activities were
    // listed.
    std::stable_sort(games.begin(), games.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<MiniGame> out;
    for (auto& [_, g] : games) out.push_back(std::move(g));
    return out;
}

// The index counts places in the sorted list: with rotation values 0, 1 and 3, index 2 returns the
// game marked 3.
std::optional<MiniGame> RotationAt(int index) {
    auto games = Rotation();
    if (index < 0 || index >= static_cast<int>(games.size())) return std::nullopt;
    return games[static_cast<size_t>(index)];
}

void Validate(const Content& content, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    // Both maps live outside the loop because duplicates are sought across activities; the value
    // is the first owner's id, which the message quotes.
    std::map<int64_t, std::string> rotation;
    std::map<std::pair<std::string, int64_t>, std::string> slots;
    for (auto& a : content.activities()) {
        const Value& m = a.manifest;
        std::string file = a.folder + "/manifest.json";
        auto fail = [&](const std::string& field, const std::string& what) { errors.push_back(file + ": " + field + ": " + what); };
        static const std::set<std::string> known = {"id",       "title",    "titleSize", "colour",  "icon",    "scene",  "template",
                                                    "analytics", "rotation", "category", "buttons", "planned"};
        for (auto& [k, _] : m.asObject())
            if (!known.count(k)) fail(k, "unknown field");
        if (const Value* ts = m.find("titleSize"); ts && !(ts->isInt() && ts->asInt() > 0))
            fail("titleSize", "expected a font size");
        for (const char* k : {"title", "analytics"})
            if (text(m, k).empty()) fail(k, "expected a non-empty string");
        std::string scene = text(m, "scene"), tp = text(m, "template");
        // Equal emptiness means both or neither were given. Neither is reported under "scene",
        // both under "template".
        if (scene.empty() == tp.empty()) fail(scene.empty() ? "scene" : "template", "expected one of scene and template");
        const Value* planned = m.find("planned");
        if (planned && !planned->isBool()) fail("planned", "expected true or false");
        bool isPlanned = planned && planned->isBool() && planned->asBool();
        std::error_code ec;
        // With the error_code overload a file system error reads as an absent file instead of
        // throwing.
        bool ownFile = fs::exists(a.folder + (scene.empty() ? "/template.json" : "/scene.json"), ec);
        if (isPlanned && ownFile) fail("planned", "the activity is built; drop \"planned\"");
        if (!isPlanned && !scene.empty() && !content.HasScene(scene))
            fail("scene", "\"" + scene + "\" is not built (add scene.json, or mark the activity planned)");
        if (!isPlanned && !tp.empty() && !content.HasTemplate(tp))
            fail("template", "\"" + tp + "\" does not exist (add template.json, or mark the activity planned)");
        if (const Value* c = m.find("colour")) {
            std::string s = c->isString() ? c->asString() : "";
            // The length is tested first, so s[0] and begin() + 1 are valid even for the empty
            // string a non-string value becomes. "#12abEF" passes; "#12abE" has six characters and
            // fails.
            if (s.size() != 7 || s[0] != '#' ||
                !std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
                fail("colour", "expected \"#RRGGBB\"");
        }
        if (const Value* icon = m.find("icon"); icon && !(icon->isString() && AssetTraits<Sprite>::Find(icon->asString())))
            fail("icon", "no sprite \"" + (icon->isString() ? icon->asString() : std::string("?")) + "\"");
        if (const Value* c = m.find("category"); c && !(c->isString() && kCategories.count(c->asString())))
            fail("category", "unknown category");
        if (const Value* r = m.find("rotation")) {
            // Only a valid index on a template reaches emplace, so a rejected entry never claims a
            // place. On a duplicate, emplace keeps the first owner, whose id is then read back for
            // the message.
            if (!r->isInt() || r->asInt() < 0) fail("rotation", "expected an index from 0");
            else if (tp.empty()) fail("rotation", "a mini-game of the rotation is a template");
            else if (!rotation.emplace(r->asInt(), a.id).second)
                fail("rotation", std::to_string(r->asInt()) + " is also " + rotation[r->asInt()] + "'s");
        }
        if (const Value* bs = m.find("buttons")) {
            if (!bs->isArray()) fail("buttons", "expected a list");
            // Repeating isArray in the condition skips the entries after a non-list has been
            // reported.
            for (size_t i = 0; bs->isArray() && i < bs->size(); ++i) {
                const Value& b = (*bs)[i];
                std::string at = "buttons[" + std::to_string(i) + "]";
                const Value* slot = b.find("slot");
                if (!knownPanel(text(b, "panel"))) fail(at + ".panel", "unknown panel");
                if (text(b, "label").empty()) fail(at + ".label", "expected a non-empty string");
                // Slots are unique per panel, not overall: "Piano" slot 2 and "Games" slot 2 can
                // coexist, a second "Piano" slot 2 cannot.
                if (!slot || !slot->isInt()) fail(at + ".slot", "expected an index");
                else if (auto key = std::make_pair(text(b, "panel"), slot->asInt()); !slots.emplace(key, a.id).second)
                    fail(at + ".slot", "panel " + key.first + " slot " + std::to_string(key.second) + " is also " +
                                           slots[key] + "'s");
                if (const Value* arg = b.find("arg"); arg && !arg->isInt()) fail(at + ".arg", "expected an int");
                if (const Value* pic = b.find("picture"); pic && !(pic->isString() && AssetTraits<Sprite>::Find(pic->asString())))
                    fail(at + ".picture", "no sprite \"" + (pic->isString() ? pic->asString() : std::string("?")) + "\"");
            }
        }
    }
    int64_t expect = 0;
    for (auto& [index, id] : rotation) {
        // The map iterates in ascending order, so a jump is a gap. Indices 0, 1, 4 report only the
        // missing 2, then expect becomes 5; the absent 3 shows up once 2 is filled.
        if (index != expect)
            errors.push_back(content.dir() + "/activities: the rotation has no game " + std::to_string(expect) +
                             " (the next is " + id + " at " + std::to_string(index) + ")");
        expect = index + 1;
    }
}

}  // namespace tt::Activities
