#pragma once
// Scene objects: a tree of named objects, each with a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tt {

class Component;
class Scene;
class World;
struct TypeInfo;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // ---- activation
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // ---- hierarchy (sibling order is the order of children)
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Reparents, keeping the world position when worldPositionStays. nullptr makes it a root of its scene.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by path "A/B" below this object; nullptr if missing.
    GameObject* Find(std::string_view path) const;
    GameObject* root();
    Scene* scene() const { return scene_; }
    // "Root/Child/Leaf", used in every error message about the object.
    std::string path() const;
    bool IsChildOf(const GameObject* ancestor) const;

    // ---- transform (2D engine: rotation x/y of 180 degrees mirror the drawing)
    Vec3 localPosition;
    Vec3 localEulerAngles;  // degrees
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    Vec3 eulerAngles() const;  // world (angles add up along the parents)
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;
    // Local 2D matrix and the one to world space (x, y only).
    Affine localMatrix() const;
    Affine worldMatrix() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta) { setPosition(position() + delta); }

    // ---- components
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(const TypeInfo& type) const;
    Component* GetComponent(std::string_view typeName) const;

    bool CompareTag(std::string_view t) const { return tag == t; }

    // Marked by Destroy; gone at the end of the frame.
    bool pendingDestroy() const { return pendingDestroy_; }
    bool persistent() const;

private:
    friend class World;
    friend class Component;
    friend class Content;
    Component* attach(std::unique_ptr<Component> c);
    void setScene(Scene* s);
    template <class T, class F> void visit(bool includeInactive, F&& f) const;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tt

#include "engine/core/Component.h"

namespace tt {

template <class T> T* GameObject::AddComponent() {
    return static_cast<T*>(attach(std::make_unique<T>()));
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed()) out.push_back(t);
    return out;
}

template <class T, class F> void GameObject::visit(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed())
            if (!f(t)) return;
    for (auto& ch : children_) ch->visit<T>(includeInactive, f);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visit<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace tt
