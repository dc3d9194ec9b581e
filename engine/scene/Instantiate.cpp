/*
 * Copies object trees in two passes that share one map from originals to copies: the first creates
 * every object and component, the second copies the reflected fields. The order matters, because a
 * field may refer to an object later in the tree and can only be redirected once that copy exists.
 * A copied tree stays out of the world until Adopt, so its fields are filled before it wakes. A
 * Prefab takes the same path when it holds an object, and goes through Content when it holds a
 * template path.
 */
#include "engine/scene/Instantiate.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"

namespace tt {

namespace {

struct Copier {
    CopyMap map;
    // Component pairs in tree order, for the fields once every copy exists.
    std::vector<std::tuple<const Component*, Component*, const TypeInfo*>> pairs;

    std::unique_ptr<GameObject> tree(const GameObject& src) {
        auto go = std::make_unique<GameObject>(src.name);
        go->tag = src.tag;
        go->layer = src.layer;
        go->localPosition = src.localPosition;
        go->localEulerAngles = src.localEulerAngles;
        go->localScale = src.localScale;
        // activeSelf is the object's own flag, so an object hidden only by its parent gives a copy
        // that is itself active.
        if (!src.activeSelf()) go->SetActive(false);
        map.objects[&src] = go.get();
        for (auto& c : src.components()) {
            if (c->destroyed()) continue;
            const TypeInfo* t = c->type() ? c->type() : TypeRegistry::Find(typeid(*c));
            Component* copy = t && t->create ? go->AddComponent(*t) : nullptr;
            if (!copy) {
                Log::error("Instantiate: ", src.path(), ": ", c->typeName(), " cannot be copied (not registered)");
                continue;
            }
            copy->setEnabled(c->enabled());
            map.components[c.get()] = copy;
            pairs.emplace_back(c.get(), copy, t);
        }
        for (size_t i = 0; i < src.childCount(); ++i) Content::attachChild(*go, tree(*src.GetChild(i)));
        return go;
    }

    void fields() {
        for (auto& [from, to, type] : pairs)
            for (const FieldInfo& f : type->fields) f.copy(from, to, map);
    }
};

}  // namespace

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    if (!World::exists()) return nullptr;
    Copier c;
    auto copy = c.tree(original);
    c.fields();
    // At the root, local and world values are the same, so the world transform goes in as the
    // local one.
    if (!parent) {
        copy->localPosition = original.position();
        copy->localEulerAngles = original.eulerAngles();
        copy->localScale = original.lossyScale();
    }
    return World::current().Adopt(std::move(copy), parent);
}

std::vector<std::unique_ptr<GameObject>> CopyTrees(std::span<const GameObject* const> originals) {
    // One Copier serves all the trees, and fields wait for the last of them, so references from
    // one tree into another find their copies.
    Copier c;
    std::vector<std::unique_ptr<GameObject>> out;
    for (const GameObject* o : originals) out.push_back(c.tree(*o));
    c.fields();
    return out;
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    if (GameObject* go = prefab.object.get()) return Instantiate(*go, parent);
    if (!prefab.templatePath.empty() && Content::exists()) return Content::current().Instantiate(prefab.templatePath, parent);
    Log::error("Instantiate: nothing to copy");
    return nullptr;
}

bool Codec<Prefab>::read(const Value& v, Prefab& out, LoadContext& ctx) {
    out = {};
    if (v.isNull() || v.isString()) return Codec<Ref<GameObject>>::read(v, out.object, ctx);
    // Exactly one key is accepted: a template with further fields is an error.
    const Value* path = v.isObject() && v.size() == 1 ? v.find("template") : nullptr;
    if (!path || !path->isString()) {
        ctx.error("expected an object reference (\"Path/To/Object\") or {\"template\": \"Resource/Path\"}, found " +
                  ToJson(v));
        return false;
    }
    out.templatePath = path->asString();
    // Without a Content the path is taken unchecked.
    if (Content::exists() && !Content::current().HasTemplate(out.templatePath)) {
        ctx.error("no template \"" + out.templatePath + "\"");
        return false;
    }
    return true;
}

Value Codec<Prefab>::write(const Prefab& p) {
    if (!p.templatePath.empty()) return Value(Value::Object{{"template", Value(p.templatePath)}});
    return Codec<Ref<GameObject>>::write(p.object);
}

}  // namespace tt
