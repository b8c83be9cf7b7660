// The data folder's sync to the browser's storage (see web_storage.h).
#include "platform/core/web_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// clang-format off (JavaScript: its === would be split)
// Kept on Module so the page can ask for the same sync (on pagehide) without starting a second
// one beside the game's.
EM_JS(void, tossball_sync_data_js, (), {
    if (typeof IDBFS == "undefined" || typeof FS == "undefined") return;
    if (!Module.tossballSyncData) {
        var state = {running : false, again : false};
        Module.tossballSyncData = function() {
            if (state.running) {
                state.again = true;
                return;
            }
            state.running = true;
            FS.syncfs(
                false, function(error) {
                    state.running = false;
                    if (error)
                        console.warn("tossball: the saves did not reach the browser storage: " + error);
                    if (state.again) {
                        state.again = false;
                        Module.tossballSyncData();
                    }
                });
        };
    }
    Module.tossballSyncData();
});

EM_JS(int, tossball_in_page_js, (),
      { return typeof window != "undefined" && typeof document != "undefined"; });
// clang-format on
#endif

namespace engine::web {

bool in_page() {
#if defined(__EMSCRIPTEN__)
    static const bool page = tossball_in_page_js() != 0;
    return page;
#else
    return false;
#endif
}

void sync_data_folder() {
#if defined(__EMSCRIPTEN__)
    if (in_page()) tossball_sync_data_js();
#endif
}

} // namespace engine::web
