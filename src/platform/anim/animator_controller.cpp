// Checking a controller's data once, when it is loaded.
#include "platform/anim/animator_controller.h"

#include <algorithm>

namespace engine {

// Looks states up by name and collects the problems it finds in a controller's data as text,
// carrying on after each one so a single run reports them together. validate uses state_index
// wherever a name must resolve: the default state and both ends of a transition. That lookup is a
// linear scan where the first match wins and -1 means no match, and the duplicate check depends on
// this order.
int AnimatorController::state_index(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> AnimatorController::validate() const {
    std::vector<std::string> errors;
    auto has = [](const std::vector<std::string>& list, const std::string& n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    if (states.empty()) errors.push_back("no states");
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        const std::string where = "state " + std::to_string(i) + " \"" + s.name + "\": ";
        if (s.name.empty()) errors.push_back(where + "no name");
        // The lookup returns the first holder of a name, so only later holders are reported: with
        // "Run" at 0 and 3, state 3 gets 0 back and is flagged, state 0 is not.
        if (state_index(s.name) != static_cast<int>(i)) errors.push_back(where + "name used twice");
        // Negated so that a NaN length, which fails every comparison, is reported too.
        if (!(s.length > 0.0f)) errors.push_back(where + "length must be above 0");
        for (const AnimationEvent& e : s.events)
            if (e.time < 0.0f || e.time > 1.0f || e.function.empty())
                errors.push_back(where + "event \"" + e.function + "\" needs a name and a time in [0, 1]");
    }
    if (!default_state.empty() && state_index(default_state) < 0)
        errors.push_back("default state \"" + default_state + "\" does not exist");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string where = "transition " + std::to_string(i) + ": ";
        if (!t.from.empty() && state_index(t.from) < 0)
            errors.push_back(where + "no state \"" + t.from + "\"");
        // Unlike from, an empty target has no special meaning and must resolve like any other
        // name.
        if (state_index(t.to) < 0) errors.push_back(where + "no state \"" + t.to + "\"");
        // Having no conditions counts as all of them holding, so only an exit time could delay
        // such a transition. The test asks whether the optional is set, so an exit time of 0 is
        // accepted.
        if (t.conditions.empty() && !t.exit_time)
            errors.push_back(where + "needs a condition or an exit time");
        for (const AnimatorCondition& c : t.conditions) {
            const bool trigger = c.kind == AnimatorCondition::Kind::trigger;
            // is_true and is_false both look in booleans; a trigger condition naming a boolean is
            // therefore an error.
            if (!has(trigger ? triggers : booleans, c.parameter))
                errors.push_back(where + "no " + (trigger ? "trigger" : "boolean") + " \"" + c.parameter +
                                 "\"");
        }
    }
    return errors;
}

} // namespace engine
