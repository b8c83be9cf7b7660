// The tossball command line (placeholder until the frame loop lands).
#include "app/cli.h"

namespace app {
int run_main(int, char**) { return 0; }
} // namespace app
