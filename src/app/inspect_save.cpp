// tossball --inspect-save FILE (filled in with the save files).
#include "app/inspect_save.h"

#include <cstdio>

namespace app {
int inspect_save_main(const std::string& path) {
    std::fprintf(stderr, "%s: cannot inspect save files yet\n", path.c_str());
    return 1;
}
} // namespace app
