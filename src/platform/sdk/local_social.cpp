// The current social SDK.
#include "platform/sdk/local_social.h"

#include <mutex>

namespace engine::sdk {

namespace {
// Holds the current social SDK behind one mutex: the first social() creates a LocalSocial unless
// set_social() came earlier, and callers share ownership of what they get.
std::mutex g_mutex;
std::shared_ptr<Social> g_social;
} // namespace

std::shared_ptr<Social> social() {
    std::lock_guard lock(g_mutex);
    if (!g_social) g_social = std::make_shared<LocalSocial>();
    return g_social;
}

void set_social(std::shared_ptr<Social> sdk) {
    std::lock_guard lock(g_mutex);
    g_social = sdk ? std::move(sdk) : std::make_shared<LocalSocial>();
}

} // namespace engine::sdk
