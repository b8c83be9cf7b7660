// Where the designer data (assets/*.json) is read from.
#pragma once

#include <string>

namespace content {
// The first of: TOSSBALL_ASSETS when set; the installed assets relative to the running binary
// (../share/tossball/assets from its bin folder); an assets folder beside the binary; the source
// tree's assets folder that the build was configured with (a game run where it was built).
std::string assets_dir();
} // namespace content
