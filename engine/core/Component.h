#pragma once
// Base of every behaviour. The world calls the hooks in the order written down in World.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace tt {

class GameObject;
class Collider2D;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    const TypeInfo* type() const { return type_; }
    // The registered class name ("LoadingHandler"); "Component" for unregistered helpers.
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    // ---- lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Primary pointer on this object's 2D collider.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    // Another collider and this object's trigger area.
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnCollisionEnter2D(Collider2D&) {}
    virtual void OnCollisionExit2D(Collider2D&) {}

    // ---- timed sequences and delayed calls (end when the object is deactivated or destroyed)
    JobId StartSequence(Sequence seq);
    void StopSequence(JobId id);
    void StopAllSequences();
    JobId Invoke(std::function<void()> fn, double seconds);
    JobId InvokeRepeating(std::function<void()> fn, double seconds, double repeatRate);
    void CancelInvoke();
    bool IsInvoking() const;

    // ---- shortcuts to the object
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::string& name() const;
    const std::string& tag() const;
    std::string path() const;  // object path, for messages

    // The dense number of this component's concrete class, given when it is attached to an
    // object (-1 before); ComponentCast keys what it learnt by it.
    int classIndex() const { return classIndex_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;      // Destroy was called on it or its object
    int behaviourIndex_ = -1;     // place in the world's list of enabled components
    int classIndex_ = -1;
};

namespace detail {
// A dense number for each concrete component class, the same for the whole process.
int ComponentClassIndex(const std::type_info& type);

// What dynamic_cast<T*> answers for each concrete class: the distance from the class's
// Component part to its T part, or kNone. Per thread, so no lock is needed.
template <class T> struct CastAnswers {
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNone = PTRDIFF_MIN + 1;
    static inline thread_local std::vector<std::ptrdiff_t> byClass;
};
}  // namespace detail

// dynamic_cast<T*>(c) for a component (T a component class or an interface such as Drawable),
// without its cost after the first time: the answer depends only on c's concrete class, so the
// cast runs once per class and T, and every later lookup is an index and an add. Every
// component lookup (GetComponent and its kin, the engine's walks over an object's components)
// goes through here.
template <class T> T* ComponentCast(Component* c) {
    using A = detail::CastAnswers<std::remove_const_t<T>>;
    if (!c) return nullptr;
    const int k = c->classIndex();
    if (k < 0) return dynamic_cast<T*>(c);  // not attached yet
    auto& answers = A::byClass;
    if (static_cast<size_t>(k) >= answers.size()) answers.resize(static_cast<size_t>(k) + 1, A::kUnknown);
    std::ptrdiff_t d = answers[static_cast<size_t>(k)];
    if (d == A::kUnknown) {
        T* t = dynamic_cast<T*>(c);
        answers[static_cast<size_t>(k)] =
            t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : A::kNone;
        return t;
    }
    if (d == A::kNone) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + d);
}
template <class T> const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

}  // namespace tt

#include "engine/core/GameObject.h"

namespace tt {
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
}  // namespace tt
