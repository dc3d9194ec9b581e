/*
 * Passes a component's timed work and enabled changes on to the current World, whose scheduler
 * receives the component as the owner of its jobs. Calls into the world check World::exists()
 * first, so a component can be used or destroyed without one. Starting work needs an active
 * object; stopping it does not.
 */
#include "engine/core/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace tt {

namespace detail {
int ComponentClassIndex(const std::type_info& type) {
    static std::mutex mu;
    static std::unordered_map<std::type_index, int> indices;
    std::lock_guard lock(mu);
    // size() is read before the insertion, so the first class gets 0 and the next 1, while a known
    // type keeps its number. Having no gaps lets ComponentCast index a vector with it.
    return indices.try_emplace(type, static_cast<int>(indices.size())).first->second;
}
}  // namespace detail

// The scheduler knows the owner by pointer, so its jobs are stopped before that pointer dangles.
Component::~Component() {
    if (World::exists()) World::current().scheduler().StopOwner(this);
}

const std::string& Component::typeName() const {
    static const std::string unnamed = "Component";
    return type_ ? type_->name : unnamed;
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    // Set before the notification so that the world sees the new state. Outside a scene only the
    // flag changes.
    enabled_ = e;
    if (gameObject_ && gameObject_->scene() && World::exists()) World::current().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

JobId Component::StartSequence(Sequence seq) {
    // An inactive object cannot run sequences, as in any component engine.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_ || !World::exists()) return {};
    return World::current().scheduler().Start(this, std::move(seq));
}

void Component::StopSequence(JobId id) {
    if (World::exists()) World::current().scheduler().Stop(id);
}

void Component::StopAllSequences() {
    if (World::exists()) World::current().scheduler().StopSequences(this);
}

JobId Component::Invoke(std::function<void()> fn, double seconds) {
    // enabled_ is not tested, so a disabled component on an active object can still schedule. When
    // refused, fn is dropped and a default JobId returned.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_ || !World::exists()) return {};
    return World::current().scheduler().Invoke(this, std::move(fn), seconds);
}

JobId Component::InvokeRepeating(std::function<void()> fn, double seconds, double repeatRate) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_ || !World::exists()) return {};
    return World::current().scheduler().Invoke(this, std::move(fn), seconds, repeatRate);
}

void Component::CancelInvoke() {
    if (World::exists()) World::current().scheduler().CancelInvokes(this);
}

bool Component::IsInvoking() const { return World::exists() && World::current().scheduler().IsInvoking(this); }

// name and tag need an attached component; path also works detached, giving "?".
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
std::string Component::path() const { return gameObject_ ? gameObject_->path() : std::string("?"); }

}  // namespace tt
