// Selectable: clicks and the tint of the target graphic.
#include "platform/ui/selectable.h"

namespace engine {

void Selectable::set_interactable(bool interactable) {
    if (interactable_ == interactable) return;
    interactable_ = interactable;
    if (!interactable_) pressed_ = false;
    refresh_tint();
}

bool Selectable::click() {
    if (!usable()) return false;
    on_clicked();
    return true;
}

void Selectable::on_create() {
    refresh_tint();
}

// Again once the whole object is built: a template may add the image after the control.
void Selectable::on_start() {
    refresh_tint();
}

void Selectable::on_disable() {
    set_pressed(false);
}

void Selectable::set_pressed(bool pressed) {
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    refresh_tint();
}

void Selectable::refresh_tint() {
    if (!target_graphic) target_graphic = get_component<Graphic>();
    Graphic* target = target_graphic.get();
    if (!target) return;
    if (!interactable_)
        target->set_state_tint(disabled_tint);
    else
        target->set_state_tint(pressed_ ? pressed_tint : normal_tint);
}

} // namespace engine
