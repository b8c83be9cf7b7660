// Multicast delegates: subscribers called in subscription order, duplicates allowed.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A handler is identified by (object, member function) or by a free function, so the same
// handler can be subscribed twice (and is then called twice) and unsubscribing removes one
// occurrence, the last one added. Invoking works on a copy of the list: a subscriber that
// subscribes or unsubscribes during the call changes the next call, not this one.
// Lambdas can be subscribed with an explicit key (any pointer) to be removable.
template <class Signature> class Delegate;

template <class... Args> class Delegate<void(Args...)> {
public:
    using Fn = std::function<void(Args...)>;

    template <class T> void add(T* object, void (T::*method)(Args...)) {
        entries_.push_back({[object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); },
                            object, key_of(method)});
    }
    template <class T> void remove(T* object, void (T::*method)(Args...)) {
        remove_key(object, key_of(method));
    }

    void add(void (*fn)(Args...)) { entries_.push_back({fn, reinterpret_cast<const void*>(fn), {}}); }
    void remove(void (*fn)(Args...)) { remove_key(reinterpret_cast<const void*>(fn), {}); }

    void add(const void* key, Fn fn) { entries_.push_back({std::move(fn), key, {}}); }
    void remove(const void* key) { remove_key(key, {}); }

    // C#-style operators, for code that reads like the game's design.
    Delegate& operator+=(void (*fn)(Args...)) {
        add(fn);
        return *this;
    }
    Delegate& operator-=(void (*fn)(Args...)) {
        remove(fn);
        return *this;
    }

    void invoke(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            e.fn(args...);
    }
    void operator()(Args... args) const { invoke(std::forward<Args>(args)...); }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        Fn fn;
        const void* object;
        MethodKey method;
    };

    template <class M> static MethodKey key_of(M method) {
        MethodKey key{};
        static_assert(sizeof(M) <= sizeof(MethodKey));
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    void remove_key(const void* object, const MethodKey& method) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->object == object && it->method == method) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Entry> entries_;
};

} // namespace engine
