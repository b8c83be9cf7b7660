// click_by_name, tap_by_name, controls_on_screen and type_text for scripts and automation.
#include "platform/ui/ui_commands.h"

#include <algorithm>
#include <vector>

#include "platform/core/quote.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine {

namespace {

// Names and tags need not be unique, so several controls may answer; each caller decides which one
// wins.
bool answers_to(const Selectable& control, std::string_view name) {
    const SceneObject& o = control.object();
    return o.name() == name || o.tag() == name;
}

std::string quoted(std::string_view s) {
    return quote_text(s);
}

// The names of the controls a click would reach right now, in scene order, each once: what a
// script writer looks for when a name was wrong or the screen was not the one expected.
// The controls' names, each once, as the message lists them.
void add_name(std::vector<std::string>& names, const std::string& name) {
    // A linear search rather than a sorted set keeps the names in the order they were first met.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

std::string clickable_message(const std::vector<std::string>& names) {
    if (names.empty()) return "no control can be clicked now";
    // A message, not a dump: a shop page of items is named in full, a runaway scene is cut short.
    constexpr size_t kShown = 40;
    std::string out = "controls that can be clicked now: ";
    // With 43 names the loop writes 40 and the line after it adds "and 3 more".
    for (size_t i = 0; i < names.size() && i < kShown; ++i)
        out += (i ? ", " : "") + quote_text(names[i], 40);
    if (names.size() > kShown) out += " and " + std::to_string(names.size() - kShown) + " more";
    return out;
}

// Applies the same conditions as click_by_name, so a control that is covered or off the screen is
// listed too; reachable_names is the stricter list.
std::string usable_names(World& world) {
    std::vector<std::string> names;
    for (Selectable* control : world.scene().find_objects_of_type<Selectable>(true))
        if (control->is_active_and_enabled() && control->interactable())
            add_name(names, control->object().name());
    return clickable_message(names);
}

// Where the object's box stands on the screen, worked out from its canvas even while the object
// itself is inactive (a finger may well aim at where a button was a moment ago).
std::optional<Vec2> screen_center(const SceneObject& o) {
    const auto* box = o.get_component<RectTransform>();
    if (!box) return std::nullopt;
    const Canvas* canvas = box->canvas();
    if (!canvas || !canvas->is_active_and_enabled()) return std::nullopt;
    // canvas_rect() is used instead of screen_rect() because the latter gives nothing for an
    // inactive object. The canvas itself must still be active, as checked above.
    const std::optional<UiRect> units = box->canvas_rect();
    if (!units) return std::nullopt;
    const std::optional<UiRect> pixels = canvas->to_screen(*units);
    if (!pixels) return std::nullopt;
    return pixels->center();
}

} // namespace

// Returns nothing on success and the reason on failure. The first usable match is clicked
// directly, with no look at its place on the screen or at what covers it; click_reachable_by_name
// adds those checks.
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
        // Recorded before the click, so that whatever the listeners record comes after it. The
        // function then returns at once and never goes back to the list, which the listeners may
        // have made stale by destroying controls.
        world.input().record_action("click " + std::string(name));
        control->click();
        return std::nullopt;
    }
    std::string why;
    // When several controls answer to the name, one that is active but not interactable explains
    // the failure better than an inactive one, so it is reported first.
    if (found_not_interactable)
        why = "the UI control " + quoted(name) + " is not interactable";
    else if (found_inactive)
        why = "the UI control " + quoted(name) + " is not active";
    else
        why = "no UI control is named or tagged " + quoted(name);
    return why + "; " + usable_names(world);
}

namespace {

// How far a control gets towards a finger's press: each stage needs the ones before it.
enum class Reach { inactive, not_shown, covered, not_interactable, pressable };

// The stage a control reached, paired with the words that follow its name in the failure message.
struct Candidate {
    Reach reach = Reach::inactive;
    std::string why; // what stops it, for the message
};

// Tests the stages in the order of Reach and stops at the first that fails. `layout` must describe
// the scene as it stands now, since the hit test reads it and not the objects.
Candidate how_far(World& world, const std::vector<UiElement>& layout, Selectable& control) {
    if (!control.is_active_and_enabled()) return {Reach::inactive, "is not active"};
    const std::optional<Vec2> at = screen_center(control.object());
    if (!at) return {Reach::not_shown, "is not shown: it has no place on an active canvas"};
    const float w = static_cast<float>(world.screen().width), h = static_cast<float>(world.screen().height);
    // The left and bottom edges belong to the screen, the right and top ones do not: on a screen
    // 1080 pixels wide, x = 1079.5 is inside and x = 1080 is outside.
    if (at->x < 0.0f || at->y < 0.0f || at->x >= w || at->y >= h)
        return {Reach::not_shown, "is not shown: its centre (" + std::to_string(static_cast<int>(at->x)) +
                                      ", " + std::to_string(static_cast<int>(at->y)) +
                                      ") lies off the screen"};
    const UiHit hit = hit_test(layout, *at);
    if (hit.control != &control) {
        // The control that takes the touch is named first. A graphic may also stop touches without
        // belonging to any control, and then the graphic's object is named. With neither, nothing
        // at that point takes touches.
        if (hit.control)
            return {Reach::covered, "is covered by " + quote_text(hit.control->object().name(), 40)};
        if (hit.target)
            return {Reach::covered, "is covered by " + quote_text(hit.target->object().name(), 40)};
        return {Reach::covered, "takes no press at its centre"};
    }
    // Comes after the hit test because a control that is not interactable still stops touches; one
    // that is also covered is therefore reported as covered.
    if (!control.interactable()) return {Reach::not_interactable, "is not interactable"};
    return {Reach::pressable, {}};
}

std::string reachable_names(World& world) {
    std::vector<std::string> names;
    for (const ControlOnScreen& c : controls_on_screen(world))
        add_name(names, c.control->object().name());
    return clickable_message(names);
}

} // namespace

std::optional<std::string> click_reachable_by_name(World& world, std::string_view name) {
    // One layout serves every candidate. It can be reused because nothing in the loop changes the
    // scene before the click, and the click ends the function.
    const std::vector<UiElement> layout = layout_elements(world);
    std::optional<Candidate> nearest;
    for (Selectable* control : world.scene().find_objects_of_type<Selectable>(true)) {
        if (!answers_to(*control, name)) continue;
        Candidate c = how_far(world, layout, *control);
        if (c.reach == Reach::pressable) {
            world.input().record_action("click " + std::string(name));
            control->click();
            return std::nullopt;
        }
        // Relies on the order of the Reach enumerators. If an inactive and a covered control share
        // the name, the covered one is reported; between equals the first found stays, as the
        // comparison is strict.
        if (!nearest || c.reach > nearest->reach) nearest = std::move(c);
    }
    const std::string why = nearest ? "the UI control " + quoted(name) + " " + nearest->why
                                    : "no UI control is named or tagged " + quoted(name);
    return why + "; " + reachable_names(world);
}

// Works on any object, not just controls, and does not ask what lies on top: the touch goes to the
// point, and whatever is there receives it.
std::optional<std::string> tap_by_name(World& world, std::string_view name) {
    const SceneObject* active = nullptr;
    const SceneObject* inactive = nullptr;
    for (const SceneObject* root : world.scene().roots()) {
        root->visit_children_first(true, [&](const SceneObject& o) {
            if (o.name() != name && o.tag() != name) return true;
            if (o.active_in_hierarchy()) {
                active = &o;
                return false;
            }
            // Kept only as a fallback, for when no active object answers under any root; the first
            // inactive match is the one used.
            if (!inactive) inactive = &o;
            return true;
        });
        if (active) break;
    }
    const SceneObject* chosen = active ? active : inactive;
    if (!chosen) return "no object is named or tagged " + quoted(name);
    const std::optional<Vec2> at = screen_center(*chosen);
    if (!at) return "the object " + quoted(name) + " has no place on an active canvas to tap";
    // A finger cannot touch off the glass: a box that has slid away is refused as `click` does.
    const float w = static_cast<float>(world.screen().width), h = static_cast<float>(world.screen().height);
    if (at->x < 0.0f || at->y < 0.0f || at->x >= w || at->y >= h)
        return "the object " + quoted(name) + " is not shown: its centre (" +
               std::to_string(static_cast<int>(at->x)) + ", " + std::to_string(static_cast<int>(at->y)) +
               ") lies off the screen";
    // Press and release are both sent at the same point within this call. A returned success means
    // only that the touch was passed to the input, not that a control was clicked.
    Input& in = world.input();
    in.set_pointer(*at);
    in.touch_down(0, *at);
    in.touch_up(0, *at);
    return std::nullopt;
}

// Makes the same checks as how_far but drops the reasons. The result holds plain pointers and
// positions of this moment, so use it before the scene changes.
std::vector<ControlOnScreen> controls_on_screen(World& world) {
    std::vector<ControlOnScreen> found;
    const std::vector<UiElement> layout = layout_elements(world);
    for (Selectable* control : world.scene().find_objects_of_type<Selectable>()) {
        if (!control->usable()) continue;
        const std::optional<Vec2> at = screen_center(control->object());
        if (!at || at->x < 0.0f || at->y < 0.0f || at->x >= static_cast<float>(world.screen().width) ||
            at->y >= static_cast<float>(world.screen().height))
            continue;
        // Only the centre counts: a control whose edge still shows beside a panel covering its
        // middle is left out.
        if (hit_test(layout, *at).control != control) continue;
        found.push_back({control, *at});
    }
    return found;
}

std::optional<std::string> type_text(World& world, std::string_view text) {
    const UiSystem* ui = world.subsystem<UiSystem>();
    InputField* field = ui ? ui->focused() : nullptr;
    // A field that keeps the focus but is no longer usable is refused with the same message as no
    // focus at all.
    if (!field || !field->usable()) return "cannot type " + quoted(text) + ": no text field has the focus";
    // The log receives the text as given, while append() may drop control characters and clip to
    // the field's limit, so the field can end up with less than was recorded.
    world.input().record_action("type " + std::string(text));
    field->append(text);
    return std::nullopt;
}

} // namespace engine
