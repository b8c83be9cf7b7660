// Entry point of the tossball executable.
#include "app/cli.h"

int main(int argc, char** argv) {
    return app::run_main(argc, argv);
}
