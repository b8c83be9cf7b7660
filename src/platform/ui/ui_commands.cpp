// click_by_name and type_text for the scenario-script runner.
#include "platform/ui/ui_commands.h"

#include <algorithm>
#include <vector>

#include "platform/core/quote.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine {

namespace {

bool answers_to(const Selectable& control, std::string_view name) {
    const SceneObject& o = control.object();
    return o.name() == name || o.tag() == name;
}

std::string quoted(std::string_view s) {
    return quote_text(s);
}

// The names of the controls a click would reach right now, in scene order, each once: what a
// script writer looks for when a name was wrong or the screen was not the one expected.
std::string usable_names(World& world) {
    std::vector<std::string> names;
    for (Selectable* control : world.scene().find_objects_of_type<Selectable>(true)) {
        if (!control->is_active_and_enabled() || !control->interactable()) continue;
        const std::string& name = control->object().name();
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    if (names.empty()) return "no control can be clicked now";
    // A message, not a dump: a shop page of items is named in full, a runaway scene is cut short.
    constexpr size_t kShown = 40;
    std::string out = "controls that can be clicked now: ";
    for (size_t i = 0; i < names.size() && i < kShown; ++i)
        out += (i ? ", " : "") + quote_text(names[i], 40);
    if (names.size() > kShown) out += " and " + std::to_string(names.size() - kShown) + " more";
    return out;
}

} // namespace

std::optional<std::string> click_by_name(World& world, std::string_view name) {
    bool found_inactive = false;
    bool found_not_interactable = false;
    for (Selectable* control : world.scene().objects_of_type<Selectable>(true)) {
        if (!answers_to(*control, name)) continue;
        if (!control->is_active_and_enabled()) {
            found_inactive = true;
            continue;
        }
        if (!control->interactable()) {
            found_not_interactable = true;
            continue;
        }
        world.input().record_action("click " + std::string(name));
        control->click();
        return std::nullopt;
    }
    std::string why;
    if (found_not_interactable)
        why = "the UI control " + quoted(name) + " is not interactable";
    else if (found_inactive)
        why = "the UI control " + quoted(name) + " is not active";
    else
        why = "no UI control is named or tagged " + quoted(name);
    return why + "; " + usable_names(world);
}

std::optional<std::string> type_text(World& world, std::string_view text) {
    const UiSystem* ui = world.subsystem<UiSystem>();
    InputField* field = ui ? ui->focused() : nullptr;
    if (!field || !field->usable()) return "cannot type " + quoted(text) + ": no text field has the focus";
    world.input().record_action("type " + std::string(text));
    field->append(text);
    return std::nullopt;
}

} // namespace engine
