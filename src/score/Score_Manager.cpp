// The coin manager: the player's balance, the coins won in the last match, and their count-up displays.
#include "score/Score_Manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/ui/text.h"
#include "platform/world.h"
#include "save/SaveSystem.h"
#include "save/save_hooks.h"
#include "save/save_ranges.h"
#include "support/Match_Port.h"
#include "support/Sound_Board.h"

namespace {

// Every change of the balance or the pending coins is computed in 64 bits and kept within
// 0 to the balance cap, so no sum or product can wrap round.
int coins_plus(int balance, std::int64_t amount) {
    return save::clamp_coins(std::int64_t{balance} + amount);
}

} // namespace

// ---- lifecycle ----

void Score_Manager::on_create() {
    instance = this;
    // The continue controls wait for the won coins to be final.
    for (size_t i = 0; i < 2 && i < Continue_Ad.size(); ++i)
        set_active(Continue_Ad[i], false);
    // The save system writes the balance display on every load and save of "/Currency.dt".
    // A held count leaves the display on what it showed, to count in from there.
    save::SaveHooks::set_coins_text = [this](const std::string& text) {
        if (coins_Count_text && !held_balance_from_) coins_Count_text->text = text;
    };
}

void Score_Manager::on_start() {
    Load_data_COins();
    // Nothing is pending before the first win: the pending coins are the last won match's, paid
    // once, so a fresh game that loses its first match and goes home must not pay 20 never won.
    Score_to_Add = 0;
    // A scene without a game manager (a test bench) just has nobody to start the next match.
    if (Match_Port* match = Match_Port::current()) replay.add(match, &Match_Port::replay);
}

void Score_Manager::on_destroy() {
    if (instance != this) return;
    instance = nullptr;
    save::SaveHooks::set_coins_text = nullptr;
}

void Score_Manager::reset_statics() {
    instance = nullptr;
    c_data.reset();
    Actual_Score = 0;
    Score_to_Add = 0;
    save::SaveHooks::set_coins_text = nullptr;
}

// ---- balance ----

void Score_Manager::Load_data_COins() {
    c_data = SaveSystem::Load_Currency_Count(); // a balance out of range comes back within it
    Actual_Score = c_data ? c_data->Currency_Count : 0;
}

void Score_Manager::reset_ui(int amount) {
    Score_to_Add = amount;
    show(coins_ToAdd_Text, Score_to_Add);
    for (size_t i = 0; i < 2 && i < Continue_Ad.size(); ++i)
        set_active(Continue_Ad[i], false);
    set_active(multiply_control(), true);
    set_active(shop_control, true);
}

void Score_Manager::add_score() {
    // Collecting belongs to the win screen on show. From the press on that screen is leaving:
    // the count ends in the next match, and its shop button must not open the shop meanwhile
    // (the replay would then fade into a match with the shop still open, ignoring every swipe).
    if (const Match_Port* match = Match_Port::current()) {
        if (!match->showing(Match_Port::Screen::win)) return;
        if (Match_Port::Screen_Leaving != Match_Port::Leaving::none) return;
        Match_Port::Screen_Leaving = Match_Port::Leaving::collect;
    }
    const int paid = Score_to_Add;
    const int balance = coins_plus(Actual_Score, paid);
    start_routine(Add_Score(Actual_Score, balance, coins_Count_text, replay));
    Actual_Score = balance;
    start_routine(Remove_Score(paid, 0, coins_ToAdd_Text));
    // The won coins are paid once. Keeping them pending would pay them again on the next way home,
    // even after a lost match; the next win offers new ones through reset_ui.
    Score_to_Add = 0;
    SaveSystem::Save_Currency_Count(Actual_Score);
}

void Score_Manager::add_score_reward(int amount) {
    const int balance = coins_plus(Actual_Score, amount);
    if (counts_held_) {
        if (!held_balance_from_) held_balance_from_ = Actual_Score;
    } else {
        Sound_Board::play(Sound_Board::Cue::reward);
        start_routine(Add_Score(Actual_Score, balance, coins_Count_text));
    }
    Actual_Score = balance;
    SaveSystem::Save_Currency_Count(Actual_Score);
}

void Score_Manager::add_score_To_Add(int amount) {
    // The multiply control goes at once; the continue controls come when the product is shown.
    const int product = coins_plus(0, std::int64_t{amount} * Score_to_Add);
    if (counts_held_) {
        set_active(multiply_control(), false);
        if (!held_pending_from_) held_pending_from_ = Score_to_Add;
    } else {
        Sound_Board::play(Sound_Board::Cue::reward);
        start_routine(Add_Score(Score_to_Add, product, coins_ToAdd_Text, std::nullopt, std::nullopt,
                                Objects(Continue_Ad), multiply_control()));
    }
    // Still pending: add_score or the way home pays the product.
    Score_to_Add = product;
}

void Score_Manager::backHome_AddScore() {
    Actual_Score = coins_plus(Actual_Score, Score_to_Add);
    // Paid once, as in add_score. This also makes a second call (the shop from the win screen,
    // then home) pay nothing more.
    Score_to_Add = 0;
    // Saved at once, and the save shows the balance without counting: waiting for the next save
    // would lose the coins if the game were closed before it.
    SaveSystem::Save_Currency_Count(Actual_Score);
}

void Score_Manager::remove_Score_bying() {
    const int balance = coins_plus(Actual_Score, -kDrawPrice);
    start_routine(Remove_Score(Actual_Score, balance, instance->coins_Count_text));
    Actual_Score = balance;
    SaveSystem::Save_Currency_Count(Actual_Score);
}

void Score_Manager::hold_counts() {
    counts_held_ = true;
}

// Each display counts from what it showed to where its number stands now. A number that went
// down meanwhile (the won coins collected by a script under the advert) has a count of its own.
void Score_Manager::show_held_counts() {
    counts_held_ = false;
    const std::optional<int> balance_from = std::exchange(held_balance_from_, std::nullopt);
    const std::optional<int> pending_from = std::exchange(held_pending_from_, std::nullopt);
    if (balance_from || pending_from) Sound_Board::play(Sound_Board::Cue::reward);
    if (balance_from && Actual_Score >= *balance_from)
        start_routine(Add_Score(*balance_from, Actual_Score, coins_Count_text));
    else if (balance_from)
        show(coins_Count_text, Actual_Score);
    if (pending_from && Score_to_Add >= *pending_from)
        start_routine(Add_Score(*pending_from, Score_to_Add, coins_ToAdd_Text, std::nullopt, std::nullopt,
                                Objects(Continue_Ad), multiply_control()));
}

// ---- count routines ----

int Score_Manager::count_step(int start_Value, int end_value, float frame_seconds) {
    const auto difference =
        static_cast<float>(std::llabs(static_cast<std::int64_t>(start_Value) - end_value));
    // Frame time is capped at a third of a second, so the step always fits an int.
    const int step = static_cast<int>(difference / (1.0f / frame_seconds));
    return step == 0 ? 1 : step;
}

engine::Routine Score_Manager::Add_Score(int start_Value, int end_value, engine::Ref<engine::Text> txt,
                                         std::optional<DelVoid> onComplet,
                                         std::optional<Objects> GM_To_disable,
                                         std::optional<Objects> GM_To_enable,
                                         engine::Ref<engine::SceneObject> GM_To_D,
                                         engine::Ref<engine::SceneObject> GM_To_E) {
    if (end_value < start_Value) co_return;
    set_active(GM_To_D, false);
    set_active(GM_To_disable, false);
    const int step = count_step(start_Value, end_value, world().time().frame_delta);
    const unsigned count = begin_count(txt);

    int current = start_Value;
    while (current != end_value) {
        // In 64 bits, so a count that ends near the top of the int range cannot overflow on its way.
        current = static_cast<int>(std::min<std::int64_t>(std::int64_t{current} + step, end_value));
        if (may_show(count)) {
            show(txt, current);
            Sound_Board::play(Sound_Board::Cue::coin_tick);
        }
        co_await engine::end_of_frame;
    }
    if (onComplet) onComplet->invoke();
    set_active(GM_To_E, true);
    set_active(GM_To_enable, true);
}

engine::Routine Score_Manager::Remove_Score(int start_Value, int end_value, engine::Ref<engine::Text> txt,
                                            std::optional<Objects> GM_To_disable,
                                            std::optional<Objects> GM_To_enable,
                                            engine::Ref<engine::SceneObject> GM_To_D,
                                            engine::Ref<engine::SceneObject> GM_To_E) {
    if (start_Value < end_value) co_return;
    const int step = count_step(start_Value, end_value, world().time().frame_delta);
    const unsigned count = begin_count(txt);

    int current = start_Value;
    while (current != end_value) {
        current = static_cast<int>(std::max<std::int64_t>(std::int64_t{current} - step, end_value));
        if (may_show(count)) {
            show(txt, current);
            Sound_Board::play(Sound_Board::Cue::coin_tick);
        }
        co_await engine::end_of_frame;
    }
    set_active(GM_To_D, false);
    set_active(GM_To_E, true);
    set_active(GM_To_disable, false);
    set_active(GM_To_enable, true);
}

// ---- helpers ----

void Score_Manager::set_active(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (!object) return;
    object->set_active(active);
}

void Score_Manager::set_active(const std::optional<Objects>& objects, bool active) {
    if (!objects) return;
    for (const engine::Ref<engine::SceneObject>& object : *objects)
        set_active(object, active);
}

void Score_Manager::show(const engine::Ref<engine::Text>& txt, int value) {
    if (!txt) return;
    txt->text = std::to_string(value);
}

// Two counts may run on the balance display at once (an advert's coins arriving while a
// collection or a draw is counted). The newer one starts from the balance that already holds the
// older one's coins, so the older stops writing the display and the display ends on the balance.
unsigned Score_Manager::begin_count(const engine::Ref<engine::Text>& txt) {
    return txt && txt.get() == coins_Count_text ? ++balance_counts_ : 0;
}

bool Score_Manager::may_show(unsigned count) const {
    return count == 0 || count == balance_counts_;
}

engine::Ref<engine::SceneObject> Score_Manager::multiply_control() const {
    return Ad_X_Ui.empty() ? nullptr : Ad_X_Ui.front();
}
