// The coin manager: the player's balance, the coins won in the last match, and their count-up displays.
#pragma once

#include <optional>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "save/Player_Data_Currency.h"
#include "support/callbacks.h"

namespace engine {
class Text;
}

// Actual_Score is the authority while the game runs; "/Currency.dt" follows it after every change
// of the balance. The count routines only animate the displays: the numbers they count towards are
// already settled when they start, so stopping one loses nothing but the animation.
class Score_Manager : public engine::Component {
public:
    using Objects = std::vector<engine::Ref<engine::SceneObject>>;

    // What one draw of the shop costs.
    static constexpr int kDrawPrice = 1000;

    // ---- class-wide ----
    static inline Score_Manager* instance = nullptr;
    static inline std::optional<Player_Data_Currency> c_data;
    static inline int Actual_Score = 0;
    static inline int Score_to_Add = 0; // nothing pending before the first win

    // ---- configured ----
    // Entries 0 and 1: the win screen's continue controls.
    Objects Continue_Ad;
    // Entry 0: the win screen's control that offers to multiply the won coins with an advert.
    Objects Ad_X_Ui;
    // The result screen's shop control: collecting takes it away with the continue controls (the
    // screen is leaving), and every new win's offer brings it back.
    engine::Ref<engine::SceneObject> shop_control;
    engine::Text* coins_Count_text = nullptr;
    engine::Text* coins_ToAdd_Text = nullptr;

    // ---- per object ----
    // Raised once the won coins have been counted into the balance display.
    DelVoid replay;

    void Load_data_COins();
    void reset_ui(int amount);
    void add_score();
    void add_score_reward(int amount);
    void add_score_To_Add(int amount);
    void backHome_AddScore();
    void remove_Score_bying();

    // While an advert covers the screen, the coins it earns are paid and saved at once (a game
    // stopped before the advert closes keeps them) but counted in on the displays only once it has
    // gone: hold_counts() before paying, show_held_counts() at the close.
    void hold_counts();
    void show_held_counts();

    // Counts txt from start_Value up to end_value, one step a frame, over about a second.
    engine::Routine Add_Score(int start_Value, int end_value, engine::Ref<engine::Text> txt,
                              std::optional<DelVoid> onComplet = std::nullopt,
                              std::optional<Objects> GM_To_disable = std::nullopt,
                              std::optional<Objects> GM_To_enable = std::nullopt,
                              engine::Ref<engine::SceneObject> GM_To_D = nullptr,
                              engine::Ref<engine::SceneObject> GM_To_E = nullptr);
    // Counts txt from start_Value down to end_value the same way.
    engine::Routine Remove_Score(int start_Value, int end_value, engine::Ref<engine::Text> txt,
                                 std::optional<Objects> GM_To_disable = std::nullopt,
                                 std::optional<Objects> GM_To_enable = std::nullopt,
                                 engine::Ref<engine::SceneObject> GM_To_D = nullptr,
                                 engine::Ref<engine::SceneObject> GM_To_E = nullptr);

    // How far a count moves each frame so that it lasts about one second at this frame time.
    static int count_step(int start_Value, int end_value, float frame_seconds);

    // The class-wide fields back to their first-start values (a new scene, or a test).
    static void reset_statics();

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

private:
    static void set_active(const engine::Ref<engine::SceneObject>& object, bool active);
    static void set_active(const std::optional<Objects>& objects, bool active);
    static void show(const engine::Ref<engine::Text>& txt, int value);
    unsigned begin_count(const engine::Ref<engine::Text>& txt);
    bool may_show(unsigned count) const;

    unsigned balance_counts_ = 0; // counts started on the balance display
    bool counts_held_ = false;
    // What each display showed when the first held payment came: its count starts there.
    std::optional<int> held_balance_from_;
    std::optional<int> held_pending_from_;
    engine::Ref<engine::SceneObject> multiply_control() const;
};
