#pragma once
// Base of every behaviour. The world calls the hooks in the order written down in World.h.
#include <functional>
#include <string>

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
};

}  // namespace tt

#include "engine/core/GameObject.h"

namespace tt {
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
}  // namespace tt
