// The UI's frame service: touch 0 presses and clicks controls, and typing goes to the focused field.
#pragma once

#include <functional>
#include <optional>

#include "platform/scene/object.h"
#include "platform/world.h"

namespace engine {

class Component;
class InputField;
class Selectable;

// Maps a world point to screen pixels (origin bottom-left) through a camera component; empty
// when the point is behind the camera. The default knows the engine's Camera; a front end with
// cameras of its own installs its projection instead.
using WorldToScreen = std::function<std::optional<Vec2>(const Component& camera, Vec3 world_point)>;

// Runs in begin_frame, right after the platform events became input state, so a click's
// listeners run before the game's per-frame ticks of the same frame: a button that opens the
// shop has raised its flag before the swipe source looks at the same touch. The touch is not
// removed: the game's input sources still see it (the shop's pages follow a drag that starts
// on an item), but a touch that went down on any raycast target is marked as the UI's
// (Touch::on_ui), so that what plays in the world (a throw) can leave it alone.
//
// A click is a press (touch 0 began) and a release (touch 0 ended) whose top-most raycast
// targets belong to the same usable control, with no drag in between: once the finger has
// moved farther than the drag slop from where it went down, the press is let go and that touch
// clicks nothing, even if it comes back (a page dragged and snapped back selects no item). A
// cancelled touch clicks nothing. A press that does not land on the focused field ends its
// editing.
class UiSystem : public Subsystem {
public:
    UiSystem();

    void begin_frame(World& world) override;

    void set_world_to_screen(WorldToScreen fn) { world_to_screen_ = std::move(fn); }
    const WorldToScreen& world_to_screen() const { return world_to_screen_; }

    InputField* focused() const { return focused_.get(); }
    // Null ends the editing.
    void set_focus(InputField* field);
    // The control touch 0 went down on, while it is held.
    Selectable* pressed() const { return pressed_.get(); }
    // Lets go of that control: this touch clicks nothing any more. For what the game makes of a
    // press as a drag (a shop page following the finger) before the drag slop is reached.
    void cancel_press() { release_press(); }

    // How far a finger may wander from where it went down and still click, as a fraction of
    // the screen's width (the distance itself is measured in pixels). When the drawing buffer
    // changes size during a press (a phone turned, a browser zoom), where it went down is carried
    // to the new size as the same fraction of the screen, so the resize alone is no drag.
    float drag_slop = 0.03f;
    float drag_slop_pixels(World& world) const;

private:
    void handle_pointer(World& world);
    void route_typing(World& world);
    void release_press();
    bool dragged(World& world, Vec2 position) const;

    WorldToScreen world_to_screen_;
    Ref<Selectable> pressed_;
    Vec2 press_origin_{0.0f};
    Vec2 press_screen_{0.0f}; // the screen's size in pixels when the press went down
    Ref<InputField> focused_;
};

} // namespace engine
