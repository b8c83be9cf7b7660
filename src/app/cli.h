// The tossball command line: parsing the options and running the game they describe.
#pragma once

namespace app {
int run_main(int argc, char** argv);
}
