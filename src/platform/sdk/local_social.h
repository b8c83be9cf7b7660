// Our social stand-in: remembers that it was initialised, talks to no one.
#pragma once

#include <atomic>

#include "platform/sdk/social.h"

namespace engine::sdk {

class LocalSocial : public Social {
public:
    void initialize() override { initialized_ = true; }
    bool initialized() const { return initialized_; }

private:
    std::atomic<bool> initialized_{false};
};

} // namespace engine::sdk
