// The root of scene objects and components, and Ref<T>: a weak reference that cannot dangle.
#pragma once

#include <memory>

#include "platform/core/check.h"

namespace engine {

// Shared between an object and every Ref to it; `alive` goes false the moment the object is
// destroyed (before its memory is freed at the end of the frame).
struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool alive() const { return life_->alive; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    void mark_dead() { life_->alive = false; }

private:
    std::shared_ptr<ObjectLife> life_;
};

// Reads as null as soon as the object it names is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->life() : nullptr), ptr_(p) {}
    Ref(T& p) : Ref(&p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    // Dereferencing must follow a test: a Ref that reads null here is misuse.
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    T* checked() const {
        T* p = get();
        ENGINE_CHECK(p,
                     ptr_ ? "a Ref to a destroyed object was dereferenced" : "an empty Ref was dereferenced");
        return p;
    }
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

} // namespace engine
