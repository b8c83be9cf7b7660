// The rows of the mode table bound to their states, screens, class-wide pointers and clocks.
#include "flow/Match_Modes.h"

#include <iterator>

#include "flow/GameManager.h"
#include "flow/Game_BonusMode_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_TimeMode_State.h"
#include "ui/Ui_Manager.h"

namespace {

// A mode without a screen list of its own (the bonus round shows its overlay itself) is made
// without one; a mode without a clock has none to stop.
template <class State, State** Pointer, UiList Ui_Manager::*Screen = nullptr,
          engine::RoutineHandle State::*Clock = nullptr>
constexpr Mode_Binding bind() {
    Mode_Binding b{};
    b.make = [](Ui_Manager& ui) -> std::unique_ptr<Game_Base_State> {
        std::unique_ptr<State> state;
        if constexpr (Screen != nullptr)
            state = std::make_unique<State>(ui.*Screen);
        else
            state = (static_cast<void>(ui), std::make_unique<State>());
        *Pointer = state.get();
        return state;
    };
    b.get = []() -> Game_Base_State* { return *Pointer; };
    b.set = [](Game_Base_State* state) { *Pointer = static_cast<State*>(state); };
    if constexpr (Clock != nullptr)
        b.clock = [](Game_Base_State& state) { return &(static_cast<State&>(state).*Clock); };
    return b;
}

// In the order of match_modes::kRows.
constexpr Mode_Binding kBindings[] = {
    bind<Game_NormalMode_State, &GameManager::NormalMode_Game_State, &Ui_Manager::Game_Ui_Normal>(),
    bind<Game_TimeMode_State, &GameManager::TimeMode_Game_State, &Ui_Manager::Game_Ui_timer,
         &Game_TimeMode_State::timer_Co>(),
    bind<Game_BonusMode_State, &GameManager::BonusMode_Game_State>(),
};
static_assert(std::size(kBindings) == std::size(match_modes::kRows), "one binding per row of the mode table");

} // namespace

namespace match_modes {

std::span<const Mode_Binding> bindings() {
    return kBindings;
}

const Mode_Binding& binding_of(const Match_Mode& mode) {
    return kBindings[static_cast<size_t>(&mode - kRows)];
}

Game_Base_State* state_of(const Match_Mode& mode) {
    return binding_of(mode).get();
}

const Match_Mode* on_show() {
    const Game_Base_State* state = GameManager::Current_State;
    return state ? find(state->name()) : nullptr;
}

bool match_on_show() {
    const Match_Mode* mode = on_show();
    return mode && mode->match;
}

} // namespace match_modes
