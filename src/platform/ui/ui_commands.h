// What scenario scripts and automation do with the UI: `click NAME`, `tap NAME`, `type TEXT`, and
// the controls a finger could press right now.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class Selectable;
class World;

// Clicks the first usable control, in scene order, whose scene object is named or tagged
// `name`, as a press and release over it would. On failure returns a message that names
// `name` and says why (no such control, only inactive ones, or none interactable).
std::optional<std::string> click_by_name(World& world, std::string_view name);

// Clicks the first control, in scene order, named or tagged `name` that a finger could press
// right now: active, shown (its centre on the screen), not covered there by a panel or another
// control, and interactable. On failure returns a message that names `name`, says which of those
// the nearest candidate lacks, and lists the controls that can be clicked now.
std::optional<std::string> click_reachable_by_name(World& world, std::string_view name);

// Touches down and up at the centre of the screen box of the first object, in scene order, named
// or tagged `name` (an active one before an inactive one), as a finger would: the press and the
// release are queued for the coming frames, and hit-testing then decides who gets them, so a
// panel over the control takes the tap instead. Fails when no object has that name or tag, when
// it has no place on an active canvas, or when its centre lies off the screen.
std::optional<std::string> tap_by_name(World& world, std::string_view name);

// A usable control whose centre a press would reach now: nothing covers it there.
struct ControlOnScreen {
    Selectable* control = nullptr;
    Vec2 center{0.0f}; // screen pixels, origin bottom-left
};
// Every such control, in scene order.
std::vector<ControlOnScreen> controls_on_screen(World& world);

// Types into the focused field at once (the change event runs inside this call). On failure
// (no field has the focus) returns a message that quotes `text`.
std::optional<std::string> type_text(World& world, std::string_view text);

} // namespace engine
