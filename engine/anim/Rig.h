#pragma once
// Rigged characters: one SVG picture whose parts (groups with ids) hang on a tree of bones, and
// animations as eased keyframes per bone. Part of a skeleton's data (Skeleton.h):
//
//   "Unicorn": {
//     "svg": "art/characters/unicorn.svg",        // relative to the content folder
//     "origin": [200, 380],                       // the point it stands on (default: bottom centre)
//     "bones": [
//       {"name": "body", "pivot": [200, 300], "parts": ["tail", "legs", "body"]},
//       {"name": "head", "parent": "body", "pivot": [200, 200], "parts": ["head", "mane"]},
//       {"name": "arm_r", "parent": "body", "pivot": [240, 250], "rotate": -10, "parts": ["arm_r"]}],
//     "animations": [
//       {"name": "idle", "duration": 2.4, "motion": "none",
//        "bones": {"body": {"scale": [[0, [1, 1]], [1.2, [1.02, 0.98], "InOutSine"], [2.4, [1, 1]]]},
//                  "head": {"rotate": [[0, 0], [1.2, 4, "InOutSine"], [2.4, 0]]}}},
//       {"name": "blink", "duration": 0.2, "bones": {"eyes": {"scale": [[0, [1, 1]], [0.1, [1, 0.1]], [0.2, [1, 1]]]}}}]}
//
// Coordinates are the picture's viewBox units. A bone's "pivot" is where it turns and scales; its
// rest pose is "rotate" (degrees, counter-clockwise), "translate" ([x, y], y up) and "scale". A
// bone's pose is relative to its parent's. Each part belongs to one bone and is drawn where it
// sits in the picture, moved by its bone (and stretched, when the bone scales it unevenly: eyes
// squashed shut); parts are painted in the picture's order. Parts the picture hides with
// opacity="0" (closed eyelids, an open mouth) are drawn fully opaque when shown and start hidden:
// their bone's rest pose is hidden.
//
// Keyframes are [time, value] or [time, value, "Ease"] (Ease.h names; the ease shapes the way from
// the previous key to this one, Linear when absent). Channels: "rotate" (degrees added to the rest pose),
// "translate" ([x, y] added), "scale" ([x, y] multiplied), "show" (true / false: the bone's parts and
// its children's shown or hidden, held until the next key). Before its first key a channel holds
// the first key's value, after its last the last's. Several tracks play at once: each later track
// overrides the channels it keys, so a blink on track 1 leaves the breathing of track 0 alone.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Ease.h"

namespace tt {

class SvgDocument;

template <class T> struct Keyframe {
    float time = 0;
    T value{};
    Ease ease = Ease::Linear;
};

template <class T> struct Channel {
    std::vector<Keyframe<T>> keys;  // sorted by time
    bool empty() const { return keys.empty(); }
};

struct BoneTimeline {
    int bone = -1;
    Channel<float> rotate;
    Channel<Vec2> translate, scale;
    Channel<bool> show;
};

struct RigBone {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    Vec2 pivot;
    float rotate = 0;
    Vec2 translate;
    Vec2 scale{1, 1};
    bool show = true;  // false when every part of the bone is hidden in the picture (opacity="0")
};

struct RigPart {
    std::string id;
    int bone = 0;
    Sprite sprite;  // the part alone (sprite.svgBox is its extent in the picture)
    // The most its bone (and the skeleton's motion) scales the part, across and along, in any
    // of the skeleton's animations (its rest pose included): how large its raster is made
    // (DrawItem::largest), so that no animation makes it new ones.
    Vec2 largestScale{1, 1};
};

struct Rig {
    std::string svgPath;
    std::shared_ptr<const SvgDocument> svg;
    Rect viewBox;
    Vec2 origin;
    std::vector<RigBone> bones;  // parents before children
    std::vector<RigPart> parts;  // painting order
    int FindBone(const std::string& name) const;
};

// A bone's pose (offsets from the rest pose) while animations play; RestPoses() before any.
struct BonePose {
    float rotate = 0;
    Vec2 translate;
    Vec2 scale{1, 1};
    bool show = true;
};

// The file of a rig's picture, its "svg" path taken from the content folder `contentDir`.
std::string RigPicturePath(const std::string& contentDir, const std::string& svg);
// Reads "svg", "origin" and "bones"; `contentDir` resolves the picture. Errors name the field.
std::optional<Rig> ParseRig(const Value& v, const std::string& where, const std::string& contentDir,
                            std::vector<std::string>& errors);
// Reads one animation's "bones" against the rig's bones.
void ParseBoneTimelines(const Value& v, const Rig& rig, const std::string& where, std::vector<BoneTimeline>& out,
                        std::vector<std::string>& errors);

std::vector<BonePose> RestPoses(const Rig& rig);
// Applies the keyed channels of `timelines` at `time` over `poses` (one per bone).
void ApplyTimelines(const std::vector<BoneTimeline>& timelines, float time, std::vector<BonePose>& poses);

// Each bone's transform in picture space (y down) for these poses: parent first, then the bone's
// own rest pose and pose about its pivot. `shown` is false for a bone hidden by itself or an
// ancestor.
void BoneTransforms(const Rig& rig, const std::vector<BonePose>& poses, std::vector<Affine>& world,
                    std::vector<bool>& shown);

}  // namespace tt
