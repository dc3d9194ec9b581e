/*
 * Keeps the tree of objects: who owns whom, in what sibling order, and where each object stands in
 * the world. An object is owned by its parent's child list or, at the top, by its scene's roots,
 * and changes place by handing over its unique_ptr. World positions, angles and scales are not
 * stored but worked out on each call by walking up the parents, so writing a local field needs no
 * refresh. World is told of changes only while the object has a scene and a World exists.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace tt {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Children first, then components, so that no component outlives its object.
    children_.clear();
    components_.clear();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_ && World::exists()) World::current().OnActivationChanged(*this);
}

namespace {
// The list that owns the object. It follows parent_ and scene_, so SetParent must call it before
// changing either; an object with neither has no list, which the callers check first.
std::vector<std::unique_ptr<GameObject>>& ownerList(GameObject& go) {
    if (go.parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>&>(go.parent()->children());
    return go.scene()->roots;
}
}  // namespace

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    // An object put below itself or one of its descendants would close a loop: the walks up the
    // parents would never end and the loop would own itself.
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(this))) return;
    // Read while the old parent still applies; once parent_ changes, these calls give other
    // values.
    Vec3 wp = position();
    Vec3 we = eulerAngles();
    Vec3 ws = lossyScale();
    std::unique_ptr<GameObject> self;
    if (parent_ || scene_) {
        auto& list = ownerList(*this);
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it == list.end()) return;
        // Taken out before the erase, which would otherwise destroy the object with its list
        // entry.
        self = std::move(*it);
        list.erase(it);
    } else {
        return;  // an object under construction belongs to its builder
    }
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(std::move(self));
    else targetScene->roots.push_back(std::move(self));
    if (scene_ != targetScene) setScene(targetScene);
    if (worldPositionStays) {
        setPosition(wp);
        setEulerAngles(we);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent of scale 2 gives local 3. A parent scale of zero cannot be
        // divided by, so the world value is kept.
        localScale = {ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z};
    }
    if (scene_ && World::exists()) World::current().OnActivationChanged(*this);
}

void GameObject::setScene(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setScene(s);
}

int GameObject::GetSiblingIndex() const {
    if (!parent_ && !scene_) return 0;
    auto& list = ownerList(const_cast<GameObject&>(*this));
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_ && !scene_) return;
    auto& list = ownerList(*this);
    int cur = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (cur == index) return;
    auto self = std::move(list[cur]);
    // The index counts places after this removal: moving A in A, B, C to 2 leaves B, C and inserts
    // at the end, giving B, C, A.
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Goes down one name per round, taking the first child that matches. An empty path returns this
// object itself, and "A/" finds the same as "A".
GameObject* GameObject::Find(std::string_view p) const {
    const GameObject* cur = this;
    while (!p.empty() && cur) {
        auto slash = p.find('/');
        std::string_view part = p.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) { next = c.get(); break; }
        cur = next;
        p = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

std::string GameObject::path() const {
    std::string p = name;
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
    return p;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

bool GameObject::persistent() const { return scene_ && World::exists() && scene_ == &World::current().persistentScene(); }

// ---- transform

Affine GameObject::localMatrix() const {
    // Rotations about x and y (a 2D engine's way to mirror) fold into the scale.
    float sx = localScale.x * std::cos(localEulerAngles.y * kDeg2Rad);
    // A y angle of 180 has cosine -1, so a scale x of 2 becomes -2 and mirrors the drawing; the x
    // angle does the same to sy.
    float sy = localScale.y * std::cos(localEulerAngles.x * kDeg2Rad);
    float r = localEulerAngles.z * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {c * sx, s * sx, -s * sy, c * sy, localPosition.x, localPosition.y};
}

Affine GameObject::worldMatrix() const {
    Affine m = localMatrix();
    // Each parent goes on the left, so its matrix is applied after those below it.
    for (const GameObject* g = parent_; g; g = g->parent_) m = g->localMatrix() * m;
    return m;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition;
    Affine pm = parent_->worldMatrix();
    Vec2 p = pm.apply(localPosition.xy());
    return {p.x, p.y, parent_->position().z + localPosition.z};
}

void GameObject::setPosition(Vec3 w) {
    if (!parent_) { localPosition = w; return; }
    Vec2 p = parent_->worldMatrix().inverse().apply(w.xy());
    localPosition = {p.x, p.y, w.z - parent_->position().z};
}

Vec3 GameObject::eulerAngles() const {
    Vec3 e = localEulerAngles;
    for (const GameObject* g = parent_; g; g = g->parent_) e += g->localEulerAngles;
    // fmod keeps the sign, so -450 becomes -90 and needs the 360 added to land on 270.
    auto wrap = [](float a) { a = std::fmod(a, 360.f); return a < 0 ? a + 360.f : a; };
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

void GameObject::setEulerAngles(Vec3 w) {
    Vec3 pe = parent_ ? parent_->eulerAngles() : Vec3{};
    // May fall outside 0 to 360: world 10 under a parent at 350 stores -340, which eulerAngles()
    // turns back into 10.
    localEulerAngles = w - pe;
}

Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* g = parent_; g; g = g->parent_) s = {s.x * g->localScale.x, s.y * g->localScale.y, s.z * g->localScale.z};
    return s;
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec2 p = worldMatrix().apply(local.xy());
    return {p.x, p.y, position().z + local.z};
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec2 p = worldMatrix().inverse().apply(world.xy());
    return {p.x, p.y, world.z - position().z};
}

// ---- components

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->classIndex_ = detail::ComponentClassIndex(typeid(*raw));
    components_.push_back(std::move(c));
    if (scene_ && World::exists()) World::current().OnComponentAdded(*raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    auto c = type.create();
    if (!c) return nullptr;
    // Set before attach, which may already hand the component to World.
    c->type_ = &type;
    return attach(std::move(c));
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed() && type.isInstance(*c)) return c.get();
    return nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    return t ? GetComponent(*t) : nullptr;
}

}  // namespace tt
