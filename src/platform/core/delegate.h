// Multicast delegates: subscribers called in subscription order, duplicates allowed.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A handler is identified by (object, member function) or by a free function, so the same
// handler can be subscribed twice (and is then called twice) and unsubscribing removes one
// occurrence, the last one added. Invoking works on a copy of the list: a subscriber that
// subscribes or unsubscribes during the call changes the next call, not this one.
// Lambdas can be subscribed with an explicit key (any pointer) to be removable.
// The list is shared with the calls under way and copied only when it changes, so an event
// raised every frame costs no allocation.
template <class Signature> class Delegate;

template <class... Args> class Delegate<void(Args...)> {
public:
    using Fn = std::function<void(Args...)>;

    template <class T> void add(T* object, void (T::*method)(Args...)) {
        edit().push_back({[object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); },
                          object, key_of(method)});
    }
    template <class T> void remove(T* object, void (T::*method)(Args...)) {
        remove_key(object, key_of(method));
    }

    void add(void (*fn)(Args...)) { edit().push_back({fn, reinterpret_cast<const void*>(fn), {}}); }
    void remove(void (*fn)(Args...)) { remove_key(reinterpret_cast<const void*>(fn), {}); }

    void add(const void* key, Fn fn) { edit().push_back({std::move(fn), key, {}}); }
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
        if (!entries_ || entries_->empty()) return;
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        for (const Entry& e : *snapshot)
            e.fn(args...);
    }
    void operator()(Args... args) const { invoke(std::forward<Args>(args)...); }

    bool empty() const { return !entries_ || entries_->empty(); }
    size_t size() const { return entries_ ? entries_->size() : 0; }
    void clear() { entries_.reset(); }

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
        if (!entries_) return;
        for (auto it = entries_->rbegin(); it != entries_->rend(); ++it) {
            if (it->object == object && it->method == method) {
                const auto at = std::next(it).base() - entries_->begin();
                std::vector<Entry>& list = edit();
                list.erase(list.begin() + at);
                return;
            }
        }
    }

    // The list to change: a copy of its own when a call under way (or another delegate copied
    // from this one) still holds the current one.
    std::vector<Entry>& edit() {
        if (!entries_ || entries_.use_count() > 1)
            entries_ = std::make_shared<std::vector<Entry>>(entries_ ? *entries_ : std::vector<Entry>{});
        return const_cast<std::vector<Entry>&>(*entries_);
    }

    std::shared_ptr<const std::vector<Entry>> entries_;
};

} // namespace engine
