// What scenario scripts do with the UI: `click NAME` and `type TEXT`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class World;

// Clicks the first usable control, in scene order, whose scene object is named or tagged
// `name`, as a press and release over it would. On failure returns a message that names
// `name` and says why (no such control, only inactive ones, or none interactable).
std::optional<std::string> click_by_name(World& world, std::string_view name);

// Types into the focused field at once (the change event runs inside this call). On failure
// (no field has the focus) returns a message that quotes `text`.
std::optional<std::string> type_text(World& world, std::string_view text);

} // namespace engine
