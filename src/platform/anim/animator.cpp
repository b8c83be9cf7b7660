// The animator's parameters, transitions and events.
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/animator_system.h"
#include "platform/core/log.h"

namespace engine {

namespace {
// The name and tag getters return references, so the no-state case needs an empty string that
// outlives the call.
const std::string kEmpty;
}

// Every trigger and boolean starts false under the new controller, while bound operations stay,
// since they are kept by function name. With no controller or no states, state_ stays -1, which
// advance and current_state read as nothing playing.
void Animator::set_controller(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    triggers_.assign(controller_ ? controller_->triggers.size() : 0, false);
    booleans_.assign(controller_ ? controller_->booleans.size() : 0, false);
    number_the_names();
    state_ = -1;
    if (!controller_ || controller_->states.empty()) return;
    // An empty default name means the first state, and so does a name that matches no state.
    const int def =
        controller_->default_state.empty() ? 0 : controller_->state_index(controller_->default_state);
    enter(def < 0 ? 0 : def);
}

// Turns names into indices once, so that advance compares no strings. The tables run parallel to
// the controller's states and transitions and must be rebuilt whenever it is replaced.
void Animator::number_the_names() {
    quiet_ = false;
    moves_.clear();
    tried_from_.clear();
    condition_parameter_.clear();
    first_condition_.clear();
    if (!controller_) return;
    const auto& transitions = controller_->transitions;
    for (const AnimatorState& state : controller_->states) {
        moves_.push_back(!(state.root_motion == Vec3{0.0f}));
        std::vector<size_t>& tried = tried_from_.emplace_back();
        // Transitions with an empty source go in first, so they win over the state's own when both
        // are due. One that leads back to this state is left out, so it cannot restart the state
        // it is already in.
        for (size_t i = 0; i < transitions.size(); ++i)
            if (transitions[i].from.empty() && transitions[i].to != state.name) tried.push_back(i);
        for (size_t i = 0; i < transitions.size(); ++i)
            if (!transitions[i].from.empty() && transitions[i].from == state.name) tried.push_back(i);
    }
    for (const AnimatorTransition& t : transitions) {
        // All conditions lie in one flat list, and this records where each transition's share
        // begins: transitions with 2, 0 and 3 conditions start at 0, 2 and 2.
        first_condition_.push_back(condition_parameter_.size());
        for (const AnimatorCondition& c : t.conditions) {
            const auto& names =
                c.kind == AnimatorCondition::Kind::trigger ? controller_->triggers : controller_->booleans;
            const auto it = std::find(names.begin(), names.end(), c.parameter);
            // A name the controller does not have becomes -1, and parameters_hold then keeps that
            // transition from ever being taken.
            condition_parameter_.push_back(it == names.end() ? -1 : static_cast<int>(it - names.begin()));
        }
    }
}

int Animator::parameter(const std::vector<std::string>& names, std::string_view name,
                        const char* kind) const {
    // If a name is listed twice, the first entry is used, as std::find does in number_the_names,
    // so setters and conditions agree on the index.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    log::warning(std::string("Animator: no ") + kind + " \"" + std::string(name) + "\"");
    return -1;
}

void Animator::set_trigger(std::string_view name) {
    if (!controller_) return;
    // Any change of a parameter must cancel the quiet spell, or advance would go on skipping the
    // look that could now find a transition.
    parameters_changed();
    if (int i = parameter(controller_->triggers, name, "trigger"); i >= 0)
        triggers_[static_cast<size_t>(i)] = true;
}

void Animator::reset_trigger(std::string_view name) {
    if (!controller_) return;
    parameters_changed();
    if (int i = parameter(controller_->triggers, name, "trigger"); i >= 0)
        triggers_[static_cast<size_t>(i)] = false;
}

bool Animator::trigger_pending(std::string_view name) const {
    if (!controller_) return false;
    const int i = parameter(controller_->triggers, name, "trigger");
    return i >= 0 && triggers_[static_cast<size_t>(i)];
}

void Animator::set_bool(std::string_view name, bool value) {
    if (!controller_) return;
    parameters_changed();
    if (int i = parameter(controller_->booleans, name, "boolean"); i >= 0)
        booleans_[static_cast<size_t>(i)] = value;
}

bool Animator::get_bool(std::string_view name) const {
    if (!controller_) return false;
    const int i = parameter(controller_->booleans, name, "boolean");
    return i >= 0 && booleans_[static_cast<size_t>(i)];
}

// Binding a name again replaces its operation. An empty function is stored too, but fire_events
// treats it as unbound.
void Animator::bind_event(std::string function, std::function<void()> fn) {
    bound_[std::move(function)] = std::move(fn);
}

const AnimatorState* Animator::current_state() const {
    return controller_ && state_ >= 0 ? &controller_->states[static_cast<size_t>(state_)] : nullptr;
}

const std::string& Animator::current_state_name() const {
    const AnimatorState* s = current_state();
    return s ? s->name : kEmpty;
}

const std::string& Animator::current_tag() const {
    const AnimatorState* s = current_state();
    return s ? s->tag : kEmpty;
}

// A normalized time of 2.25 gives 0.25 in a looping state and 1 in any other.
float Animator::pose_time() const {
    const AnimatorState* s = current_state();
    if (!s) return 0.0f;
    return s->loop ? normalized_ - std::floor(normalized_) : std::min(normalized_, 1.0f);
}

// Playing the current state again restarts it at 0. Pending triggers are kept, so the next advance
// may leave the new state at once if one of them lets a transition through.
void Animator::play(std::string_view name) {
    if (!controller_) return;
    const int i = controller_->state_index(std::string(name));
    if (i < 0) {
        log::warning("Animator: no state \"" + std::string(name) + "\"");
        return;
    }
    enter(i);
}

void Animator::enter(int state) {
    // The quiet bound was worked out from the transitions of the state being left, so it must not
    // carry over.
    parameters_changed();
    state_ = state;
    normalized_ = 0.0f;
    // Lets the next advance count an event at exactly 0, which the open lower end of the time span
    // would otherwise miss.
    just_entered_ = true;
}

// All conditions must hold, so a transition without any always passes here. Triggers are only
// read: one whose transition still waits for its exit time stays pending.
bool Animator::parameters_hold(size_t transition) const {
    const AnimatorTransition& t = controller_->transitions[transition];
    const size_t first = first_condition_[transition];
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& c = t.conditions[k];
        const int number = condition_parameter_[first + k];
        if (number < 0) return false;
        const size_t index = static_cast<size_t>(number);
        switch (c.kind) {
        case AnimatorCondition::Kind::trigger:
            if (!triggers_[index]) return false;
            break;
        case AnimatorCondition::Kind::is_true:
            if (!booleans_[index]) return false;
            break;
        case AnimatorCondition::Kind::is_false:
            if (booleans_[index]) return false;
            break;
        }
    }
    return true;
}

// The first transition in the tried order whose conditions hold and whose exit time is absent or
// reached is taken. Exit times are compared with the growing time, so in a looping state at 1.2 an
// exit time of 0.7 is already reached.
size_t Animator::pick_transition() {
    const auto& transitions = controller_->transitions;
    float below = std::numeric_limits<float>::infinity();
    for (size_t i : tried_from_[static_cast<size_t>(state_)]) {
        if (!parameters_hold(i)) continue;
        const std::optional<float>& exit = transitions[i].exit_time;
        if (!exit || !(normalized_ < *exit)) return i;
        // At time 0.4, with exit times 0.9 and 0.7 both waiting, the bound becomes 0.7. If no
        // conditions hold it stays infinite, and only a parameter change or a newly entered state
        // brings another look.
        below = std::min(below, *exit);
    }
    quiet_ = true;
    quiet_below_ = below;
    return transitions.size();
}

void Animator::advance(float dt) {
    if (!controller_ || state_ < 0) return;
    const auto& transitions = controller_->transitions;
    // Not `normalized_ >= quiet_below_`: a time that is not a number lets exit times through.
    const size_t taken =
        quiet_ && normalized_ < quiet_below_ ? controller_->transitions.size() : pick_transition();
    if (taken < transitions.size()) {
        const AnimatorTransition& t = transitions[taken];
        // Just the triggers of the transition taken are used up; others stay set for later frames.
        // This comes before enter, while the indices of the taken transition are at hand.
        for (size_t k = 0; k < t.conditions.size(); ++k)
            if (t.conditions[k].kind == AnimatorCondition::Kind::trigger)
                triggers_[static_cast<size_t>(condition_parameter_[first_condition_[taken] + k])] = false;
        enter(controller_->state_index(t.to));
    }
    // Read after the transition, so a newly entered state already receives this frame's dt.
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    if (moves_[static_cast<size_t>(state_)]) apply_root_motion(s, dt);
    const float from = normalized_;
    // With a length of 2 seconds and speed 1, a dt of 0.5 adds 0.25.
    normalized_ += dt * s.speed / s.length;
    // Taken and cleared before the events fire, because an operation may call play, and the flag
    // that sets must last until the next advance.
    const bool include_from = just_entered_;
    just_entered_ = false;
    // Must stay the last step: an operation may destroy this component, and no member may be
    // touched after that.
    if (!s.events.empty()) fire_events(from, normalized_, include_from);
}

// After the transition: the state that plays this frame moves the object, so a walk stops in the
// very frame its state is left.
void Animator::apply_root_motion(const AnimatorState& s, float dt) {
    if (s.root_motion == Vec3{0.0f} || dt <= 0.0f) return;
    Transform& t = transform();
    // The motion is in the object's own axes per second at speed 1, so it is turned by the
    // object's rotation: (0, 0, 2) at speed 1.5 over 0.1 seconds moves it 0.3 along its forward.
    t.translate(t.rotation() * (s.root_motion * (s.speed * dt)));
}

// The span excludes its start and includes its end, so an event on the border of two frames fires
// once. A looping state going from 0.5 to 2.6 passes an event at 0.25 twice, at 1.25 and 2.25.
// Events within one loop fire in their stored order, not sorted by time.
void Animator::fire_events(float from, float to, bool include_from) {
    const int state = state_;
    const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
    if (s.events.empty()) return;
    const int first_loop = s.loop ? static_cast<int>(std::floor(from)) : 0;
    const int last_loop = s.loop ? static_cast<int>(std::floor(to)) : 0;
    auto passed_in = [&](const AnimationEvent& e) {
        for (int loop = first_loop; loop <= last_loop; ++loop) {
            const float at = static_cast<float>(loop) + e.time;
            if ((at > from || (include_from && at == from)) && at <= to) return true;
        }
        return false;
    };
    // Most frames pass no event: nothing is copied for them.
    if (std::none_of(s.events.begin(), s.events.end(), passed_in)) return;
    // Copied: an operation may swap the controller or destroy this component.
    const std::vector<AnimationEvent> events = s.events;
    // Shared ownership keeps the alive flag readable even after an operation has destroyed this
    // component.
    const std::shared_ptr<ObjectLife> life = this->life();
    for (int loop = first_loop; loop <= last_loop; ++loop)
        for (const AnimationEvent& e : events) {
            const float at = static_cast<float>(loop) + e.time;
            const bool passed = (at > from || (include_from && at == from)) && at <= to;
            if (!passed) continue;
            // Looked up for each event, so an operation bound by an earlier event of the same
            // frame is already used.
            auto it = bound_.find(e.function);
            if (it == bound_.end() || !it->second) {
                log::warning("Animation event \"" + e.function + "\" has no operation bound");
                continue;
            }
            // Called through a copy, since the operation may rebind its own name and so replace
            // the stored function while it runs.
            auto fn = it->second;
            fn();
            // The alive flag must be tested first, as the other two tests read this object. Once
            // the state has changed or the component is off, the remaining events of the old state
            // are dropped.
            if (!life->alive || state_ != state || !is_active_and_enabled()) return;
        }
}

void Animator::on_enable() {
    world().service<AnimatorSystem>().add(*this);
    registered_ = true;
}

void Animator::on_disable() {
    // Removal happens only after a matching add, so a disable without an earlier enable leaves the
    // system alone.
    if (registered_) world().service<AnimatorSystem>().remove(*this);
    registered_ = false;
}

} // namespace engine
