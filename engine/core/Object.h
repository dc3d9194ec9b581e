#pragma once
// Every engine object (scene object or component) owns a slot in one generational table.
// A Ref<T> remembers slot and generation, so it reads null as soon as its target is destroyed:
// "a destroyed object counts as unset".
#include <cstdint>
#include <string>
#include <vector>

namespace tt {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }

    // Looks a live object up by slot and generation; nullptr when it is gone.
    static Object* Resolve(uint32_t slot, uint32_t gen);
    static size_t LiveCount();

private:
    uint32_t slot_;
    uint32_t gen_;
};

class GameObject;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) { reset(o.get()); }

    void reset(T* p = nullptr) {
        if (p) {
            slot_ = static_cast<const Object*>(p)->slot();
            gen_ = static_cast<const Object*>(p)->generation();
        } else {
            slot_ = 0;
            gen_ = 0;
        }
    }
    T* get() const {
        if (!gen_) return nullptr;
        return static_cast<T*>(Object::Resolve(slot_, gen_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Ref& operator=(T* p) { reset(p); return *this; }

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;  // 0 never names a live object
};

}  // namespace tt
