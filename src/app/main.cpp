// Entry point of the tossball executable.
#include "app/cli.h"

#if defined(__EMSCRIPTEN__)
#include <cstdint>
#include <cstdlib>

#include <emscripten.h>
#include <emscripten/stack.h>

// In a browser page the frame loop is the browser's: the window's loop hands its frames to it
// and returns to the browser by unwinding (see run_window), so the frames of the functions
// below main (the world, the window, the game's state) must outlive main's return. The C++
// exceptions' unwinding gives the stack back as it passes, and the next call from the page would
// build over them: the game runs on a stack of its own instead, which nothing else uses.
extern "C" EMSCRIPTEN_KEEPALIVE int tossball_run_main(int argc, char** argv) {
    return app::run_main(argc, argv);
}

// The stack's bounds, which builds with checks compare each move of the stack pointer against.
extern "C" EMSCRIPTEN_KEEPALIVE void tossball_stack_limits(std::uintptr_t base, std::uintptr_t end) {
    emscripten_stack_set_limits(reinterpret_cast<void*>(base), reinterpret_cast<void*>(end));
}

// clang-format off (JavaScript)
EM_JS(int, tossball_run_on_stack,
      (int argc, char** argv, std::uintptr_t top, std::uintptr_t bottom, std::uintptr_t old_base,
       std::uintptr_t old_end),
      {
          var saved = stackSave();
          _tossball_stack_limits(top, bottom);
          stackRestore(top);
          try {
              return _tossball_run_main(argc, argv);
          } finally {
              _tossball_stack_limits(old_base, old_end);
              stackRestore(saved);
          }
      });
// clang-format on

int main(int argc, char** argv) {
    constexpr std::size_t kStack = 4u << 20;
    auto* stack = static_cast<unsigned char*>(std::aligned_alloc(16, kStack)); // kept for the page's life
    if (!stack) return app::run_main(argc, argv);
    return tossball_run_on_stack(argc, argv, reinterpret_cast<std::uintptr_t>(stack + kStack - 16),
                                 reinterpret_cast<std::uintptr_t>(stack), emscripten_stack_get_base(),
                                 emscripten_stack_get_end());
}
#else
int main(int argc, char** argv) {
    return app::run_main(argc, argv);
}
#endif
