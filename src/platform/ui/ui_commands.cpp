// click_by_name and type_text for the scenario-script runner.
#include "platform/ui/ui_commands.h"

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
    return "\"" + std::string(s) + "\"";
}

} // namespace

std::optional<std::string> click_by_name(World& world, std::string_view name) {
    bool found_inactive = false;
    bool found_not_interactable = false;
    for (Selectable* control : world.scene().find_objects_of_type<Selectable>(true)) {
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
    if (found_not_interactable) return "the UI control " + quoted(name) + " is not interactable";
    if (found_inactive) return "the UI control " + quoted(name) + " is not active";
    return "no UI control is named or tagged " + quoted(name);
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
