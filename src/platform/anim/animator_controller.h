// The data of a character's animation controller: states, transitions, parameters, events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;    // normalised time in the state, 0 = its start, 1 = its end
    std::string function; // the name the game binds an operation to
};

struct AnimatorState {
    std::string name;
    std::string tag;
    float length = 1.0f; // seconds at speed 1
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;
    // Root motion: while the state plays it carries the animator's object at this velocity
    // (units per second at speed 1, in the object's own space, so (0, 0, -1.5) walks backwards
    // whichever way the character faces). Zero leaves the object where the game puts it.
    Vec3 root_motion{0.0f};
};

struct AnimatorCondition {
    enum class Kind { trigger, is_true, is_false } kind = Kind::trigger;
    std::string parameter;
};

// From `from` (empty: from any state) to `to` when every condition holds and, with an exit
// time, once the state's normalised time has reached it. Transitions from any state are tried
// first, then the current state's, each group in listed order; an any-state transition does not
// re-enter the state it leads to.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exit_time;
};

struct AnimatorController {
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::string> triggers;
    std::vector<std::string> booleans;
    std::string default_state; // empty: the first state

    // One line per problem ("transition 2: no state \"Jump\""); empty when the data is sound.
    std::vector<std::string> validate() const;
    int state_index(const std::string& name) const;
};

} // namespace engine
