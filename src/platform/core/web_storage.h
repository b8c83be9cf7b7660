// The browser's side of the data folder: in a page it is /data, a folder the page mounts from the
// browser's own storage (IndexedDB) and loads before the game starts; what the game writes there
// reaches that storage only when the folder is synced. Outside a page these do nothing.
#pragma once

namespace engine::web {

// True in a browser page (not under node, not a native build).
bool in_page();

// Starts copying the data folder to the browser's storage. One copy runs at a time: a call while
// one runs asks for one more after it, so the last save is always in. A failure is logged in the
// browser's console and the next save tries again.
void sync_data_folder();

} // namespace engine::web
