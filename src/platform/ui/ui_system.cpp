// UiSystem: press, release and click of touch 0, focus, and typing into the focused field.
#include "platform/ui/ui_system.h"

#include "platform/render/camera.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_layout.h"

namespace engine {

UiSystem::UiSystem() {
    world_to_screen_ = [](const Component& camera, Vec3 world_point) -> std::optional<Vec2> {
        const auto* lens = dynamic_cast<const Camera*>(&camera);
        if (!lens) return std::nullopt;
        return lens->world_to_screen_visible(world_point);
    };
}

void UiSystem::begin_frame(World& world) {
    handle_pointer(world);
    route_typing(world);
}

void UiSystem::set_focus(InputField* field) {
    focused_ = field;
}

void UiSystem::release_press() {
    if (Selectable* held = pressed_.get()) held->set_pressed(false);
    pressed_.reset();
}

float UiSystem::drag_slop_pixels(World& world) const {
    return drag_slop * static_cast<float>(world.screen().width);
}

bool UiSystem::dragged(World& world, Vec2 position) const {
    const Vec2 screen{static_cast<float>(world.screen().width), static_cast<float>(world.screen().height)};
    Vec2 origin = press_origin_;
    if (screen != press_screen_ && press_screen_.x > 0.0f && press_screen_.y > 0.0f)
        origin = press_origin_ / press_screen_ * screen;
    return glm::length(position - origin) > drag_slop_pixels(world);
}

void UiSystem::handle_pointer(World& world) {
    Input& input = world.input();
    if (input.touch_count() == 0) return;
    const Touch& touch = input.touch(0);

    switch (touch.phase) {
    case TouchPhase::began: {
        release_press();
        const UiHit hit = hit_test(world, touch.position);
        if (hit.target) input.mark_on_ui(touch.finger_id);
        if (focused_ && hit.control != focused_.get()) set_focus(nullptr);
        if (hit.control && hit.control->usable()) {
            pressed_ = hit.control;
            press_origin_ = touch.position;
            press_screen_ = {static_cast<float>(world.screen().width),
                             static_cast<float>(world.screen().height)};
            hit.control->set_pressed(true);
        }
        return;
    }
    case TouchPhase::moved:
        // A drag (a page turned by the finger) is no tap: the control under it lets go.
        if (pressed_ && dragged(world, touch.position)) release_press();
        return;
    case TouchPhase::ended: {
        Selectable* held = pressed_.get();
        release_press();
        if (!held || dragged(world, touch.position)) return;
        // Hit again where the finger left: sliding off a button and letting go clicks nothing.
        if (hit_test(world, touch.position).control == held) held->click();
        return;
    }
    case TouchPhase::cancelled:
        release_press();
        return;
    case TouchPhase::stationary:
        return;
    }
}

void UiSystem::route_typing(World& world) {
    InputField* field = focused_.get();
    if (!field) return;
    if (!field->usable()) {
        set_focus(nullptr);
        return;
    }
    const Input& input = world.input();
    if (!input.text_typed().empty()) field->append(input.text_typed());
    // The field may have lost its focus, or its object, to a change listener.
    if (focused_.get() != field) return;
    if (input.key_pressed(Key::backspace)) field->backspace();
    if (focused_.get() == field && input.key_pressed(Key::enter)) set_focus(nullptr);
}

} // namespace engine
