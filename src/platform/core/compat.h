// What the game needs from the C++20 library, for the libraries that lack part of it: the browser
// build's libc++ 13 has coroutines only as <experimental/coroutine>, and no std::bit_cast,
// std::jthread or float std::to_chars. Code uses these names instead of the std ones; where the
// library has the real thing, the names are the real thing.
#pragma once

#include <version>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
#define TOSSBALL_STD_COROUTINE 1
#else
#include <experimental/coroutine>
#endif

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace engine::compat {

#if defined(TOSSBALL_STD_COROUTINE)
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
#endif

#if defined(__cpp_lib_jthread)
using std::jthread;
#else
// A thread joined when it goes; no stop token (the game never asks a thread to stop that way).
class jthread {
public:
    jthread() noexcept = default;
    template <class F, class... Args>
    requires(!std::is_same_v<std::remove_cvref_t<F>, jthread>) explicit jthread(F&& f, Args&&... args)
        : thread_(std::forward<F>(f), std::forward<Args>(args)...) {}
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept {
        if (this != &other) {
            if (thread_.joinable()) thread_.join();
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~jthread() {
        if (thread_.joinable()) thread_.join();
    }
    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }

private:
    std::thread thread_;
};
#endif

// The shortest text that reads back as the same float, as std::to_chars(first, last, value) gives.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
#else
// The fewest significant digits that read back as the value, written fixed or with an exponent,
// whichever is shorter (fixed on a tie), as std::to_chars does.
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    char text[64] = {};
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (value != value || std::strtof(text, nullptr) == value) break;
    }
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    if (const char* e = std::strchr(text, 'e')) {
        const int exponent = std::atoi(e + 1);
        const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
        char fixed[64] = {};
        const int fixed_length =
            std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
        if (fixed_length > 0 && fixed_length < static_cast<int>(sizeof fixed) &&
            fixed_length <= static_cast<int>(std::strlen(text)))
            std::memcpy(text, fixed, static_cast<std::size_t>(fixed_length) + 1);
    }
    const std::size_t length = std::strlen(text);
    if (static_cast<std::ptrdiff_t>(length) > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}
#endif

} // namespace engine::compat
