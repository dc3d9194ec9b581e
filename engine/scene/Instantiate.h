#pragma once
// Copies of live objects, and the field kind for "an object to copy".
//
// Instantiate(original, parent) copies the tree under `original` (names, tags, layers, active
// flags, transforms, every component with its reflected field values and enabled flag) and puts
// the copy under `parent` with the original's local transform, or, without a parent, at the root
// of the active scene where the original stands in the world. References inside the copy that
// point into the original tree (object and component references, bindings, lists and records of
// them) point to the copy's counterparts; references out of the tree stay as they are. Awake
// and OnEnable run on the copy at once. State a component keeps outside its reflected fields is
// not copied: the copy starts as its scene data would.
//
// A `Prefab` field names what to copy in scene data, either an object of the scene (or
// template) by reference, "Stage/DancerModel", or a template by resource path,
// {"template": "Dancers/Bunny"}.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"

namespace tt {

GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
// Copies of several trees at once, asleep and in no scene: references between them point to the
// copies' counterparts.
std::vector<std::unique_ptr<GameObject>> CopyTrees(std::span<const GameObject* const> originals);

struct Prefab {
    Ref<GameObject> object;
    std::string templatePath;

    bool empty() const { return !object && templatePath.empty(); }
};

// A copy of the prefab (nullptr, logged, when it is empty or its template is broken).
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

template <> struct Codec<Prefab> {
    static constexpr const char* kind = "object to copy";
    static bool read(const Value& v, Prefab& out, LoadContext& ctx);
    static Value write(const Prefab& p);
};

template <> struct FieldCopy<Prefab> {
    static void copy(const Prefab& from, Prefab& to, const CopyMap& m) {
        FieldCopy<Ref<GameObject>>::copy(from.object, to.object, m);
        to.templatePath = from.templatePath;
    }
};

}  // namespace tt
