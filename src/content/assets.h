// Where the designer data (assets/*.json) is read from.
#pragma once

#include <string>

namespace content {
// TOSSBALL_ASSETS when set, else the assets folder next to the executable's install, else the
// source tree's assets folder that the build was configured with.
std::string assets_dir();
} // namespace content
