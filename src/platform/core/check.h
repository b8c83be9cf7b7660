// Engine checks: misuse of the engine (a dead reference dereferenced, a frame started inside a
// frame, a destruction queued while destructions are being carried out) is reported, never
// tolerated silently.
#pragma once

#include <string_view>

namespace engine {

// Test and debug builds stop at once with the message on stderr, so the test that misused the
// engine fails where it did; release builds write it to the log as an error line and go on with
// the safe fallback the caller chose. The message says what was misused and how.
[[gnu::cold]] void report_misuse(std::string_view what);

// Whether report_misuse stops the program (builds without NDEBUG).
constexpr bool kMisuseStops =
#ifdef NDEBUG
    false;
#else
    true;
#endif

} // namespace engine

// Evaluates to `cond`; reports `what` when it does not hold.
#define ENGINE_CHECK(cond, what) ((cond) ? true : (::engine::report_misuse(what), false))
