/*
 * Turns sprite definitions from content into Sprite values and keeps them by name for the engine.
 * ParseSprite picks a PNG, SVG or vector reader by the keys present, and a shared Reader checks
 * the fields and holds the first error. The registry queues the definitions of a section, parses
 * those without a picture file at once and leaves the others until Find or Complete asks for them.
 * Its maps are guarded by one mutex, which the methods ending in Locked expect to be held already.
 * Replacing a sprite reuses its object, so pointers held elsewhere stay good until Clear.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Raster.h"
#include "engine/render/Svg.h"
#include "engine/scene/Assets.h"

namespace tt {
namespace {

// Counts from 1, so 0 can stand for a sprite without an id; addLocked relies on that. The counter
// is atomic because ParseSprite and NewId take no lock.
uint64_t NextSpriteId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Gives 0 to 15 for a digit in either case and -1 for other characters, on which ParseColor
// rejects the whole string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Collects the first error of a parse; every reader returns false once it has failed.
struct Reader {
    // Both are references, so a Reader must not outlive the value and the prefix it was built
    // from.
    const Value& obj;
    const std::string& where;
    std::string error;

    // Keeps the first message only, in the form "sprites.json: sprites.Piano: size: missing", and
    // returns false so that a reader can fail in one return statement.
    bool fail(std::string_view field, std::string_view msg) {
        if (error.empty()) error = where + ": " + std::string(field) + ": " + std::string(msg);
        return false;
    }

    // An absent field counts as success and leaves `out` alone, here and in the readers below. A
    // caller therefore sets the default first, and makes its own check where a field is required.
    // `out` is untouched on failure too.
    bool number(const char* field, float& out, float min, float max) {
        const Value* v = obj.find(field);
        if (!v) return true;
        if (!v->isNumber()) return fail(field, "expected a number");
        double d = v->asNumber();
        // Tested as a double, before the narrowing to float. NaN makes both comparisons false, so
        // it needs the isfinite test.
        if (!std::isfinite(d) || d < min || d > max)
            return fail(field, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
        out = static_cast<float>(d);
        return true;
    }

    bool integer(const char* field, int& out, int min, int max) {
        const Value* v = obj.find(field);
        if (!v) return true;
        if (!v->isInt()) return fail(field, "expected a whole number");
        // The range is tested before the cast, so a value too big for int is refused rather than
        // cut down to one that fits.
        if (v->asInt() < min || v->asInt() > max)
            return fail(field, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
        out = static_cast<int>(v->asInt());
        return true;
    }

    bool boolean(const char* field, bool& out) {
        const Value* v = obj.find(field);
        if (!v) return true;
        if (!v->isBool()) return fail(field, "expected true or false");
        out = v->asBool();
        return true;
    }

    bool string(const char* field, std::string& out) {
        const Value* v = obj.find(field);
        if (!v) return true;
        if (!v->isString()) return fail(field, "expected a string");
        out = v->asString();
        return true;
    }

    bool color(const char* field, Color& out) {
        const Value* v = obj.find(field);
        if (!v) return true;
        auto c = ParseColor(*v);
        if (!c) return fail(field, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1");
        out = *c;
        return true;
    }

    // Reads into a plain Color first, so the optional stays empty unless the field is present and
    // valid. ParseVector tells by that whether an outline was asked for.
    bool optColor(const char* field, std::optional<Color>& out) {
        if (!obj.find(field)) return true;
        Color c;
        if (!color(field, c)) return false;
        out = c;
        return true;
    }

    // Both components share one range and are checked before `out` is written, so a pair such as
    // [300, -1] does not leave half a size behind.
    bool vec2(const char* field, Vec2& out, float min, float max) {
        const Value* v = obj.find(field);
        if (!v) return true;
        if (!v->isArray() || v->size() != 2 || !(*v)[0].isNumber() || !(*v)[1].isNumber())
            return fail(field, "expected [x, y]");
        Vec2 p{static_cast<float>((*v)[0].asNumber()), static_cast<float>((*v)[1].asNumber())};
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < min || p.y < min || p.x > max || p.y > max)
            return fail(field, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
        out = p;
        return true;
    }

    // Makes a misspelt key an error instead of a default kept in silence. The first unlisted key,
    // in the object's own order, is the one reported.
    bool onlyKnown(std::initializer_list<std::string_view> known) {
        for (auto& [key, _] : obj.asObject())
            if (std::find(known.begin(), known.end(), key) == known.end()) return fail(key, "unknown field");
        return true;
    }
};

constexpr float kMaxSide = 4096;

std::optional<SpriteShape> ShapeNamed(const std::string& s) {
    if (s == "rect") return SpriteShape::Rect;
    if (s == "roundrect") return SpriteShape::RoundRect;
    if (s == "circle") return SpriteShape::Circle;
    if (s == "ellipse") return SpriteShape::Ellipse;
    if (s == "polygon") return SpriteShape::Polygon;
    if (s == "star") return SpriteShape::Star;
    return std::nullopt;
}

// Called only once "png" has been found, which is why the lookup is used without a null test. The
// size is that of the decoded picture, so "size" is not among the accepted fields.
bool ParsePng(Reader& r, Sprite& s, const std::string& contentDir) {
    s.shape = SpriteShape::Png;
    if (!r.onlyKnown({"png", "pivot", "pixelsPerUnit"})) return false;
    const Value& png = *r.obj.find("png");
    if (!png.isString() || png.asString().empty()) return r.fail("png", "expected a file path");
    namespace fs = std::filesystem;
    // With a content folder the file is looked up under it, though joining lets an absolute path
    // replace the folder; without one the path is taken as given.
    fs::path path = contentDir.empty() ? fs::path(png.asString()) : fs::path(contentDir) / png.asString();
    s.pngPath = path.string();
    std::string err;
    auto img = LoadImageFile(s.pngPath, &err);
    if (!img) return r.fail("png", err);
    s.size = {static_cast<float>(img->w), static_cast<float>(img->h)};
    // Shared and const, so copies of the sprite use the same pixels. The size is read above,
    // before the image is moved from.
    s.pixels = std::make_shared<const Image>(std::move(*img));
    return true;
}

// The order matters: the document gives the whole viewBox, a part narrows it to its own extent,
// and the result is the default that an explicit "size" overrides. With a 300 by 200 viewBox and a
// part inking 80 by 60, the sprite is 80 by 60 unless told otherwise.
bool ParseSvg(Reader& r, Sprite& s, const std::string& contentDir) {
    s.shape = SpriteShape::Svg;
    if (!r.onlyKnown({"svg", "part", "size", "pivot", "pixelsPerUnit"})) return false;
    const Value& file = *r.obj.find("svg");
    if (!file.isString() || file.asString().empty()) return r.fail("svg", "expected a file path");
    namespace fs = std::filesystem;
    fs::path path = contentDir.empty() ? fs::path(file.asString()) : fs::path(contentDir) / file.asString();
    std::vector<std::string> errors;
    // The cache shares one document among the sprites cut from a file. It reports a list of errors
    // while the Reader keeps one text, so they are joined below.
    s.svg = SvgDocument::Cached(path.string(), errors);
    if (!s.svg) {
        std::string all;
        for (auto& e : errors) all += (all.empty() ? "" : "; ") + e;
        return r.fail("svg", all);
    }
    s.svgBox = s.svg->viewBox();
    if (!r.string("part", s.svgPart)) return false;
    if (!s.svgPart.empty()) {
        if (!s.svg->hasId(s.svgPart)) return r.fail("part", "no element with id \"" + s.svgPart + "\" in " + path.string());
        // Measuring a part makes librsvg parse the picture, unlike the checks before it. A part
        // that cannot be measured comes back as an empty rectangle and gets the same error as one
        // without ink.
        s.svgBox = s.svg->partExtent(s.svgPart);
        if (s.svgBox.w <= 0 || s.svgBox.h <= 0) return r.fail("part", "\"" + s.svgPart + "\" draws nothing");
    }
    s.size = {s.svgBox.w, s.svgBox.h};
    return r.vec2("size", s.size, 1, kMaxSide);
}

// Fields that decide others are read first: the size comes before the outline and radius, whose
// limits and defaults derive from its shorter side.
bool ParseVector(Reader& r, Sprite& s) {
    const Value* shape = r.obj.find("shape");
    if (!shape) return r.fail("shape", "missing (or give \"png\" or \"svg\")");
    if (!shape->isString()) return r.fail("shape", "expected a shape name");
    auto kind = ShapeNamed(shape->asString());
    if (!kind)
        return r.fail("shape",
                      "unknown shape \"" + shape->asString() + "\" (rect, roundrect, circle, ellipse, polygon, star)");
    s.shape = *kind;
    if (!r.onlyKnown({"shape", "size", "radius", "fill", "gradient", "outline", "outlineWidth", "label", "labelColor",
                      "labelSize", "eyes", "smile", "pivot", "pixelsPerUnit", "points", "sides", "inner"}))
        return false;
    if (!r.obj.find("size")) return r.fail("size", "missing");
    if (!r.vec2("size", s.size, 1, kMaxSide)) return false;
    if (!r.color("fill", s.fill) || !r.optColor("gradient", s.gradient) || !r.optColor("outline", s.outline))
        return false;
    float maxOutline = std::min(s.size.x, s.size.y) / 2;
    if (!r.number("outlineWidth", s.outlineWidth, 0, maxOutline)) return false;
    // An outline colour alone gets a width of a twenty-fifth of the shorter side, at least 2: 300
    // by 200 gives 8, while 40 by 40 gives 1.6 and so 2.
    if (s.outline && !r.obj.find("outlineWidth")) s.outlineWidth = std::max(2.f, std::min(s.size.x, s.size.y) / 25);
    if (!r.string("label", s.label) || !r.color("labelColor", s.labelColor) ||
        !r.number("labelSize", s.labelSize, 0, kMaxSide) || !r.boolean("eyes", s.eyes) || !r.boolean("smile", s.smile))
        return false;

    // The list of known fields covers the vector shapes together; this refuses a field that
    // belongs to another shape, such as "radius" on a circle.
    auto onlyFor = [&](const char* field, std::initializer_list<SpriteShape> shapes) {
        if (!r.obj.find(field) || std::find(shapes.begin(), shapes.end(), s.shape) != shapes.end()) return true;
        return r.fail(field, "not used by shape \"" + shape->asString() + "\"");
    };
    if (!onlyFor("radius", {SpriteShape::RoundRect}) || !onlyFor("sides", {SpriteShape::Polygon}) ||
        !onlyFor("inner", {SpriteShape::Star}) || !onlyFor("points", {SpriteShape::Polygon, SpriteShape::Star}))
        return false;

    switch (s.shape) {
        case SpriteShape::RoundRect:
            // The default goes in first and survives when "radius" is absent. For 300 by 200 it is
            // 40, and a given radius may go up to 100.
            s.radius = std::min(s.size.x, s.size.y) / 5;
            return r.number("radius", s.radius, 0, std::min(s.size.x, s.size.y) / 2);
        case SpriteShape::Star:
            // "points" is a number of tips here but a list of corners for a polygon, so each case
            // reads it in its own way.
            return r.integer("points", s.starPoints, 3, 64) && r.number("inner", s.starInner, 0.05f, 1);
        case SpriteShape::Polygon: {
            const Value* pts = r.obj.find("points");
            const Value* sides = r.obj.find("sides");
            // Exactly one of the two has to be given. With "sides" the point list stays empty.
            if (pts && sides) return r.fail("sides", "give either \"points\" or \"sides\"");
            if (!pts && !sides) return r.fail("points", "missing (a list of [x, y] or \"sides\": N)");
            if (sides) return r.integer("sides", s.sides, 3, 64);
            if (!pts->isArray() || pts->size() < 3) return r.fail("points", "expected at least three [x, y]");
            for (size_t i = 0; i < pts->size(); ++i) {
                const Value& p = (*pts)[i];
                std::string field = "points[" + std::to_string(i) + "]";
                if (!p.isArray() || p.size() != 2 || !p[0].isNumber() || !p[1].isNumber())
                    return r.fail(field, "expected [x, y]");
                s.points.push_back({static_cast<float>(p[0].asNumber()), static_cast<float>(p[1].asNumber())});
            }
            return true;
        }
        default: return true;
    }
}

}  // namespace

std::optional<Color> ParseColor(const Value& v) {
    if (v.isString()) {
        const std::string& s = v.asString();
        // The length is tested first, so s[0] exists and the digits below come in complete pairs.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        // Alpha starts at 1 and keeps that when there are only six digits. "#FF5A5F" gives 255, 90
        // and 95, that is 1, 0.353 and 0.373.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].isNumber()) return std::nullopt;
            double d = v[i].asNumber();
            // Written as a negation so that NaN, for which both comparisons are false, is refused
            // too.
            if (!(d >= 0 && d <= 1)) return std::nullopt;
            c[i] = static_cast<float>(d);
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    return std::nullopt;
}

std::optional<Sprite> ParseSprite(const Value& v, const std::string& where, std::string* error,
                                  const std::string& contentDir) {
    Reader r{v, where, {}};
    Sprite s;
    bool ok = false;
    if (!v.isObject()) {
        r.error = where + ": expected an object with \"shape\" or \"png\"";
    } else {
        // "png" wins over "svg" and both over "shape"; the losing key is then refused as unknown
        // by the chosen reader. The fields common to all kinds come last and are skipped once that
        // reader has failed.
        ok = (v.find("png") ? ParsePng(r, s, contentDir)
              : v.find("svg") ? ParseSvg(r, s, contentDir)
                              : ParseVector(r, s)) && r.vec2("pivot", s.pivot, -4, 4) &&
             r.number("pixelsPerUnit", s.pixelsPerUnit, 0.001f, 100000);
    }
    if (!ok) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    // Taken after a successful parse, so parsing the same definition twice gives two ids.
    s.id = NextSpriteId();
    return s;
}

// ---- registry

SpriteRegistry& SpriteRegistry::global() {
    static SpriteRegistry r;
    return r;
}

void SpriteRegistry::LoadBank(const Value& bank, const std::string& file, std::vector<std::string>& errors) {
    const Value* section = bank.find("sprites");
    if (!section) {
        errors.push_back(file + ": sprites: missing");
        return;
    }
    LoadSection(*section, file, errors);
}

void SpriteRegistry::LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors) {
    if (!section.isObject()) {
        errors.push_back(file + ": sprites: expected an object of named sprites");
        return;
    }
    std::string dir = contentDir_;
    // For a bare "x.json" both steps give an empty path, and pictures are then looked up as
    // written.
    if (dir.empty()) dir = std::filesystem::path(file).parent_path().parent_path().string();
    std::lock_guard lock(mutex_);
    for (auto& [name, def] : section.asObject()) {
        // Even a definition parsed on the next line goes through pending_, since parseLocked takes
        // its input from there. A name already waiting gets the later definition.
        pending_[name] = {def, file + ": sprites." + name, dir};
        // A definition that is not an object is parsed now too, which serves to report its error
        // at load time.
        if (!def.isObject() || !(def.find("svg") || def.find("png"))) parseLocked(name, errors);
    }
}

// Const because Find is; the maps it changes are mutable. The entry is dropped whether or not
// parsing worked, so a broken picture is reported once and not read again at each Find. A sprite
// already registered under the name stays when the new definition fails.
void SpriteRegistry::parseLocked(const std::string& name, std::vector<std::string>& errors) const {
    auto p = pending_.find(name);
    if (p == pending_.end()) return;
    std::string err;
    auto s = ParseSprite(p->second.def, p->second.where, &err, p->second.dir);
    if (!s) {
        errors.push_back(err);
    } else {
        s->name = p->first;
        addLocked(std::move(*s));
    }
    pending_.erase(p);
}

// Ends because parseLocked removes one entry each time. The name is passed as a copy, as the entry
// owning it is erased during the call.
void SpriteRegistry::Complete(std::vector<std::string>& errors) {
    std::lock_guard lock(mutex_);
    while (!pending_.empty()) parseLocked(std::string(pending_.begin()->first), errors);
}

uint64_t SpriteRegistry::NewId() { return NextSpriteId(); }

// A lookup may read a picture file, with the mutex held: other threads wait and do not read the
// same sprite twice. Null means an unknown name, or a failed sprite with no earlier one in its
// place.
const Sprite* SpriteRegistry::Find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    if (pending_.count(name)) {
        std::vector<std::string> errors;
        parseLocked(name, errors);
        for (auto& e : errors) Log::error(e);
    }
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const Sprite* SpriteRegistry::Add(Sprite s) {
    std::lock_guard lock(mutex_);
    // A definition still waiting under this name would replace the added sprite at the next Find.
    pending_.erase(s.name);
    return addLocked(std::move(s));
}

const Sprite* SpriteRegistry::addLocked(Sprite s) const {
    if (s.id == 0) s.id = NextSpriteId();
    // A new name gets an empty slot here. A known one has its object assigned over rather than
    // allocated again, which is what keeps the address.
    auto& slot = sprites_[s.name];
    if (slot)
        *slot = std::move(s);
    else
        slot = std::make_unique<Sprite>(std::move(s));
    return slot.get();
}

void SpriteRegistry::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    sprites_.clear();
}

size_t SpriteRegistry::size() const {
    std::lock_guard lock(mutex_);
    // A name is in both maps when a registered sprite has been redefined but not yet read, and
    // counts once: A and B registered with B and C waiting make 3.
    size_t n = sprites_.size();
    for (auto& [name, _] : pending_) n += !sprites_.count(name);
    return n;
}

// Connects the bank to the global registry for loading, clearing and completing. Loading alone
// does not open the picture files, so their errors appear on completing or on first use.
TT_ASSET_BANK(
    "sprites",
    [](const Value& section, const std::string& file, std::vector<std::string>& errors) {
        SpriteRegistry::global().LoadSection(section, file, errors);
    },
    [] { SpriteRegistry::global().Clear(); },
    [](std::vector<std::string>& errors) { SpriteRegistry::global().Complete(errors); });

}  // namespace tt
