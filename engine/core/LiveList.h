#pragma once
// The enabled members of one kind (animators, skeletons, particle systems) that a module steps
// each frame. Members join in OnEnable and leave in OnDisable; a member's callbacks may enable,
// disable or destroy any member (itself included) while the list is being stepped, so the list
// holds weak references, steps only those present when the step began and compacts afterwards.
#include <algorithm>
#include <vector>

#include "engine/core/Object.h"

namespace tt {

template <class T>
class LiveList {
public:
    void Add(T* t) {
        if (std::find(items_.begin(), items_.end(), t) == items_.end()) items_.push_back(t);
    }
    void Remove(T* t) {
        auto it = std::find(items_.begin(), items_.end(), t);
        if (it == items_.end()) return;
        if (stepping_) it->reset();  // compacted once the step is over
        else items_.erase(it);
    }
    template <class F> void ForEach(F&& f) {
        stepping_ = true;
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = items_[i].get()) f(*t);
        stepping_ = false;
        std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    }
    template <class F> bool Any(F&& f) const {
        return std::any_of(items_.begin(), items_.end(), [&](const Ref<T>& r) { return r && f(*r.get()); });
    }
    size_t size() const { return items_.size(); }
    void Clear() { items_.clear(); }

private:
    std::vector<Ref<T>> items_;
    bool stepping_ = false;
};

}  // namespace tt
