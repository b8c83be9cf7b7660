// The play modes, one row each: which sub-levels play it, whether the opponents take part, its
// first-play tutorial and whether it is a match. Plain data keyed by the name() of the mode's
// state, so that every folder can ask what the state on show is. The game's flow binds each row to
// its state, its screen and the clock that pausing it and giving it up stop (src/flow/Match_Modes.h).
#pragma once

#include <span>
#include <string_view>

// One play mode, as every folder may read it: a row of the mode table.
struct Match_Mode {
    const char* state;        // the name() of its state
    unsigned sub_levels;      // bit n set: sub-level n of every level plays this mode
    bool opponents;           // the two opponents take part; else they are hidden for the round
    const char* tutorial_key; // the preference that says its first-play tutorial was shown
    int tutorial_panel;       // that tutorial's panel: an index into the UI manager's Tutorials
    // Played to a decision: the pause, giving it up, the watchdog's match rules, the bot's and
    // the monkey's throws are for these.
    bool match;
    // The human throws a counted number of balls alone: each throw is counted on the state, and
    // the last ball's end ends the match.
    bool counted_balls;

    constexpr bool plays_sub_level(int sub_level) const {
        return sub_level >= 0 && sub_level < 32 && (sub_levels >> sub_level & 1u) != 0;
    }
};

namespace match_modes {

// Normal mode on sub-levels 0 and 2, the timed mode on 1, the bonus round on 3.
inline constexpr Match_Mode kRows[] = {
    {.state = "Game_NormalMode_State",
     .sub_levels = 1u << 0 | 1u << 2,
     .opponents = true,
     .tutorial_key = "fret",
     .tutorial_panel = 0,
     .match = true,
     .counted_balls = false},
    {.state = "Game_TimeMode_State",
     .sub_levels = 1u << 1,
     .opponents = true,
     .tutorial_key = "xamp",
     .tutorial_panel = 1,
     .match = true,
     .counted_balls = false},
    {.state = "Game_BonusMode_State",
     .sub_levels = 1u << 3,
     .opponents = false,
     .tutorial_key = "kik",
     .tutorial_panel = 2,
     .match = true,
     .counted_balls = true},
};

constexpr std::span<const Match_Mode> rows() {
    return kRows;
}

// The row of the state named `state`; null for a state that is not a mode (the menu, a result,
// the shop) and for no state at all.
constexpr const Match_Mode* find(std::string_view state) {
    for (const Match_Mode& mode : kRows)
        if (state == mode.state) return &mode;
    return nullptr;
}
inline const Match_Mode* find(const char* state) {
    return state ? find(std::string_view(state)) : nullptr;
}

inline bool is_match(const char* state) {
    const Match_Mode* mode = find(state);
    return mode && mode->match;
}

// The mode a sub-level plays. A sub-level no row claims plays the first row's.
constexpr const Match_Mode& for_sub_level(int sub_level) {
    for (const Match_Mode& mode : kRows)
        if (mode.plays_sub_level(sub_level)) return mode;
    return kRows[0];
}

} // namespace match_modes
