// The rows of the mode table (support/Match_Modes.h) bound to the game's flow: each mode's state,
// made with its screen, the class-wide pointer that names it, and the clock that its match runs
// on, which the pause stops with game time and giving the match up stops for good.
#pragma once

#include <memory>
#include <span>

#include "flow/Game_Base_State.h"
#include "platform/routine/routine.h"
#include "support/Match_Modes.h"

class Ui_Manager;

// A row of the mode table bound to its state, its screen and its clock.
struct Mode_Binding {
    // The state, made with its screen from the UI manager; its class-wide pointer is set to it.
    std::unique_ptr<Game_Base_State> (*make)(Ui_Manager& ui);
    // The class-wide pointer (GameManager::NormalMode_Game_State...), read and set.
    Game_Base_State* (*get)();
    void (*set)(Game_Base_State* state);
    // The mode's clock on its state; null for a mode without one. Every player's routines stop
    // as well when a match is given up, whatever its mode.
    engine::RoutineHandle* (*clock)(Game_Base_State& state);
};

namespace match_modes {

// One binding per row of rows(), in the same order.
std::span<const Mode_Binding> bindings();
const Mode_Binding& binding_of(const Match_Mode& mode);

// The state that plays a row's mode; null while the game manager has not made its states.
Game_Base_State* state_of(const Match_Mode& mode);
// The row of the state on show; null outside the modes.
const Match_Mode* on_show();
// A match of any mode is on show (decided or not).
bool match_on_show();

} // namespace match_modes
