// The social SDK as the game sees it: initialise, nothing more.
#pragma once

#include <memory>

namespace engine::sdk {

class Social {
public:
    virtual ~Social() = default;
    virtual void initialize() = 0;
};

// LocalSocial until the application installs another.
std::shared_ptr<Social> social();
void set_social(std::shared_ptr<Social> sdk); // null = a fresh LocalSocial

} // namespace engine::sdk
