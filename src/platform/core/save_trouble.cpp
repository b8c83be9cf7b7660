// Whether the game has found that it cannot keep the player's progress, for the notice on screen.
#include "platform/core/save_trouble.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace engine::save_trouble {

namespace {
std::mutex g_mutex;
bool g_reported = false;
std::optional<std::string> g_waiting;
// Whether g_waiting holds a reason: the notice asks every frame, almost always for nothing.
std::atomic<bool> g_pending{false};
} // namespace

void report(const std::string& reason) {
    std::lock_guard lock(g_mutex);
    if (g_reported) return;
    g_reported = true;
    g_waiting = reason;
    g_pending.store(true, std::memory_order_release);
}

std::optional<std::string> take() {
    if (!g_pending.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(g_mutex);
    g_pending.store(false, std::memory_order_relaxed);
    std::optional<std::string> reason = std::exchange(g_waiting, std::nullopt);
    if (!reason) return std::nullopt;
    return "Progress cannot be saved: the data folder cannot be written (" + *reason + ")";
}

bool reported() {
    std::lock_guard lock(g_mutex);
    return g_reported;
}

void reset() {
    std::lock_guard lock(g_mutex);
    g_reported = false;
    g_waiting.reset();
    g_pending.store(false, std::memory_order_relaxed);
}

} // namespace engine::save_trouble
