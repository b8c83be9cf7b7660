// A character's animation controller at run time: parameters, the current state, its events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/scene/component.h"

namespace engine {

// Advanced by the AnimatorSystem in the animate step (5), after the routines and before the late
// ticks, on scaled time. Each advance first takes at most one transition (consuming the
// triggers it used), then moves the state's time on and fires the events passed on the way:
// an event fires once each time the state's time passes it (once per loop for looping states;
// an event at 0 fires when the state is entered). A state with root motion moves the object
// in the same advance, after the transition. The state and time survive deactivation.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) {
        set_controller(std::move(controller));
    }

    // The controller's data must have passed validate(); the default state starts at time 0.
    void set_controller(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Stays set until a transition consumes it or reset_trigger clears it.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool trigger_pending(std::string_view name) const;
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;

    // The operation an animation event calls by name.
    void bind_event(std::string function, std::function<void()> fn);

    const AnimatorState* current_state() const;
    const std::string& current_state_name() const;
    const std::string& current_tag() const;
    bool has_tag(std::string_view tag) const { return current_tag() == tag; }
    // Time in the state over its length; keeps growing (its whole part counts the loops).
    float normalized_time() const { return normalized_; }
    // Where in its clip the renderer poses the character: looping wraps, otherwise it holds at 1.
    float pose_time() const;
    // Jumps to a state at time 0 (no events of the state left behind).
    void play(std::string_view state);

    void advance(float dt);

protected:
    void on_enable() override;
    void on_disable() override;

private:
    bool parameters_hold(size_t transition) const;
    // The transition to take now (transitions.size(): none), noting when none is due; advance
    // asks only when one may be.
    size_t pick_transition();
    void parameters_changed() { quiet_ = false; }
    void number_the_names();
    void enter(int state);
    void apply_root_motion(const AnimatorState& s, float dt);
    void fire_events(float from, float to, bool include_from);
    int parameter(const std::vector<std::string>& names, std::string_view name, const char* kind) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<bool> triggers_;
    std::vector<bool> booleans_;
    // The controller's names as numbers, worked out when it is set (its data never changes):
    // per state, the transitions tried from it, in the order they are tried (those from any
    // state that do not lead to it, then those that leave it); per condition, in transition
    // order, its parameter's number (-1: none).
    std::vector<std::vector<size_t>> tried_from_;
    std::vector<int> condition_parameter_;
    std::vector<size_t> first_condition_;
    // Per state: whether it carries its object (root motion other than zero).
    std::vector<bool> moves_;
    // After a look that took no transition, with the parameters and the state as they were then,
    // only an exit time can let one through: the smallest one of those whose conditions held.
    // Below it nothing is due, and the look is skipped.
    bool quiet_ = false;
    float quiet_below_ = 0.0f;
    std::unordered_map<std::string, std::function<void()>> bound_;
    int state_ = -1;
    float normalized_ = 0.0f;
    bool just_entered_ = false;
    bool registered_ = false;
};

} // namespace engine
