#pragma once
// Sprite assets: vector shapes described in content (drawn once into a texture by Raster.h)
// or PNG pictures from the content folder.
//
//   {"shape": "roundrect", "size": [300, 200], "radius": 40, "fill": "#FF5A5F",
//    "gradient": "#FF8A8F", "outline": "#FFFFFF", "outlineWidth": 8, "label": "Piano",
//    "labelColor": "#FFFFFF", "labelSize": 48, "eyes": true, "smile": true, "pivot": [0.5, 0.5],
//    "pixelsPerUnit": 100}
//   {"png": "sprites/foo.png", "pixelsPerUnit": 100}
//   {"svg": "art/menus/card_piano.svg", "size": [300, 200], "part": "head", "pixelsPerUnit": 100}
//
// SVG pictures (Svg.h) are drawn at the size asked for, sharp at any scale. "size" defaults to
// the viewBox's (or the part's ink extent, in viewBox units); a size of another shape shows the
// whole picture fitted and centred in it, never stretched. "part" draws only the group (or
// shape) with that id.
//
// Shapes: "rect", "roundrect" ("radius"), "circle", "ellipse", "polygon" ("points": [[x, y], ...]
// in pixels inside the size box, origin top-left, y down; or "sides": N for a regular polygon),
// "star" ("points": N tips, "inner": inner radius as a fraction of the outer).
// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with floats in 0..1.
// The pivot is normalised from the bottom-left, like world space (y up): [0.5, 0] is the
// bottom centre.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace tt {

struct Image;  // Raster.h
class SvgDocument;

enum class SpriteShape { Rect, RoundRect, Circle, Ellipse, Polygon, Star, Png, Svg };

struct Sprite {
    std::string name;
    uint64_t id = 0;  // unique per parsed sprite; caches key on it, never on the address
    SpriteShape shape = SpriteShape::Rect;
    Vec2 size;        // pixels
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // vector look
    Color fill{1, 1, 1, 1};
    std::optional<Color> gradient;  // bottom colour of a top-to-bottom fill
    std::optional<Color> outline;
    float outlineWidth = 0;
    float radius = 0;               // roundrect corner radius, pixels
    std::vector<Vec2> points;       // polygon corners, pixels in the size box
    int sides = 0;                  // regular polygon corners (when points is empty)
    int starPoints = 5;
    float starInner = 0.5f;
    std::string label;
    Color labelColor{1, 1, 1, 1};
    float labelSize = 0;            // pixels; 0 picks one from the size box
    bool eyes = false;
    bool smile = false;             // a smile with rosy cheeks under the eyes

    // PNG sprites: the resolved file and its pixels (decoded when the sprite is parsed)
    std::string pngPath;
    std::shared_ptr<const Image> pixels;

    // SVG sprites: the parsed picture, the part drawn ("" for all of it) and the viewBox
    // rectangle the sprite shows (the whole viewBox or the part's extent)
    std::shared_ptr<const SvgDocument> svg;
    std::string svgPart;
    Rect svgBox;
    // A rig's part takes whatever shape its bone gives it (an eye squashed shut); other
    // pictures are fitted into their box and never stretched.
    bool stretch = false;

    bool isVector() const { return shape != SpriteShape::Png; }
    Vec2 worldSize() const { return size / pixelsPerUnit; }
};

// Parses one sprite. `where` prefixes every error ("sprites.json: sprites.Piano"); the error then
// names the field. PNG paths are resolved against `contentDir` and the file is decoded now, so a
// missing or broken picture is a content error rather than an empty square later.
std::optional<Sprite> ParseSprite(const Value& v, const std::string& where, std::string* error,
                                  const std::string& contentDir = "");

// Parses a colour in any of the content forms; nullopt when it is none of them.
std::optional<Color> ParseColor(const Value& v);

class SpriteRegistry {
public:
    // The process-wide registry the "sprites" asset bank fills.
    static SpriteRegistry& global();

    // {"sprites": {"name": {...}, ...}} from `file`. PNG paths are relative to the content folder,
    // taken as the parent of the folder holding `file` (content/assets/x.json -> content/) unless
    // set with setContentDir. A bad sprite is reported and skipped; the others load. Sprites
    // drawn from a picture file (svg, png) are read when first found, so that starting reads only
    // the pictures its first scene shows: their errors are logged then (or appended by Complete).
    void LoadBank(const Value& bank, const std::string& file, std::vector<std::string>& errors);
    // One bank section ({"name": {...}, ...}) as the asset bank loader receives it.
    void LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors);
    // Reads every sprite left for its first use, appending their errors (the content validator).
    void Complete(std::vector<std::string>& errors);

    const Sprite* Find(const std::string& name) const;
    // A fresh sprite id, for sprites built in code.
    static uint64_t NewId();
    // Adds a sprite, or replaces the one of that name in place (the pointer components hold
    // stays valid and the new id makes caches draw it afresh). Valid until Clear().
    const Sprite* Add(Sprite s);
    void Clear();
    size_t size() const;

    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }

private:
    struct Pending {
        Value def;
        std::string where, dir;
    };
    // A pending sprite parsed into the registry; its errors appended. Callers hold mutex_.
    void parseLocked(const std::string& name, std::vector<std::string>& errors) const;
    const Sprite* addLocked(Sprite s) const;

    mutable std::mutex mutex_;
    mutable std::map<std::string, Pending> pending_;  // picture sprites not yet read
    mutable std::map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::string contentDir_;
};

// Lets components reference sprites by name in scene data.
template <class T> struct AssetTraits;
template <> struct AssetTraits<Sprite> {
    static constexpr const char* kind = "sprite";
    static const Sprite* Find(const std::string& name) { return SpriteRegistry::global().Find(name); }
    static std::string Name(const Sprite* s) { return s ? s->name : std::string(); }
};

}  // namespace tt
