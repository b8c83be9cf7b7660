// The base of UI controls that touches click: interactable flag, target graphic and its state tints.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/graphic.h"

namespace engine {

class UiSystem;

// A control handles the touches that stop on its own object's graphics or on those of its
// children (unless a nearer control sits in between). While it is not interactable it still
// stops touches (a greyed-out button does not let a press through to what lies beneath) but
// clicks do nothing.
class Selectable : public Component {
public:
    // The graphic that shows the control's state; the first Graphic on this object when left
    // unset.
    Ref<Graphic> target_graphic;
    Color normal_tint = colors::white;
    Color pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled_tint{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable);
    // Interactable, enabled and on an active object.
    bool usable() const { return interactable_ && is_active_and_enabled(); }
    // Held down by touch 0 since it pressed this control.
    bool pressed() const { return pressed_; }

    // Clicks at once, as a press and release over it would; false (and nothing happens) when
    // the control is not usable.
    bool click();

protected:
    virtual void on_clicked() = 0;
    void on_create() override;
    void on_start() override;
    void on_disable() override;

private:
    friend class UiSystem;
    void set_pressed(bool pressed);
    void refresh_tint();

    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace engine
