// The game manager: owns the game states, the players list, the progress and the level in the scene.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "flow/Game_Base_State.h"
#include "flow/Levels.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "save/Player_Data_Levels.h"
#include "save/Player_Data_Shop.h"
#include "support/Match_Port.h"
#include "support/Player_OBject.h"

class Game_MainMenu_State;
class Game_NormalMode_State;
class Game_TimeMode_State;
class Game_BonusMode_State;
class Game_Win_State;
class Game_ShopUi_State;
class Game_Lose_State;
class I_Player;
class Player_Controller;
class Single_Player_Score;
namespace engine {
class Image;
}

// The match's record (Players_Instances, mainPlayer, WinnerGame, Winner_Id, player_for_shop, the
// worn looks, Screen_Leaving, Match_Given_Up, PlayerID) lives in Match_Port, which this class
// implements for the folders below it; its names read the same here.
class GameManager : public engine::Component, public Match_Port {
public:
    // ---- class-wide ----
    static inline Game_Base_State* Current_State = nullptr;
    static inline Game_Base_State* Previous_State = nullptr;
    static inline Game_Base_State* Next_State = nullptr;
    static inline Game_MainMenu_State* MainMenu_Game_State = nullptr;
    static inline Game_NormalMode_State* NormalMode_Game_State = nullptr;
    static inline Game_TimeMode_State* TimeMode_Game_State = nullptr;
    static inline Game_BonusMode_State* BonusMode_Game_State = nullptr;
    static inline Game_Win_State* Win_Game_State = nullptr;
    static inline Game_ShopUi_State* ShopUi_Game_State = nullptr;
    static inline Game_Lose_State* Lose_Game_State = nullptr;
    static inline GameManager* instance = nullptr;
    static inline int PlayerCount = 0;
    static inline engine::SceneObject* canvas = nullptr;
    static inline std::optional<Player_Data_Levels> p_data;
    static inline std::optional<Player_Data_Shop> s_data;
    static inline bool Tutorial_state = false;
    static inline int m_Level_Id = 0;
    static inline int m_Sub_Level_Id = 0;
    // The result states as plain game states, for code that compares the state on show without
    // knowing the result states' own classes.
    static Game_Base_State* win_state();
    static Game_Base_State* lose_state();

    // ---- per object (configured fields are set by the scene builder) ----
    bool m_bonus_end = false;
    engine::Ref<engine::SceneObject> Level_In_Game;
    engine::Ref<engine::SceneObject> subLevel_In_Game;
    std::vector<Levels> level_Config;
    engine::Template PlayerPrefab;
    std::vector<Single_Player_Score*> s_palyer_scor;
    std::vector<engine::Vec3> pos;
    engine::Transform* hd_character_shop = nullptr;
    engine::Transform* hd_ball_shop = nullptr;
    engine::Transform* LA_character_shop = nullptr;
    engine::Transform* LA_ball_shop = nullptr;
    bool Change_Level = false;
    bool Change_SubLevel = false;
    engine::Image* fading_Image = nullptr;
    std::vector<Player_OBject> m_player_Object_static;
    std::vector<Player_OBject> m_player_Object;

    GameManager();
    ~GameManager() override;

    static void transition_To_State(Game_Base_State* state);
    static engine::SceneObject& instatitate_forbase(const engine::Template& t, engine::Vec3 m_pos);
    static void Save_Progression();

    void Button_Start();
    void Button_Replay();
    void Button_Home();
    // The pause's way out of a match: nobody wins it, nothing of it plays on (no flight, no round,
    // no countdown, no result, no save), and the game fades home.
    void Give_Up_Match();
    void Activate_Player_Object(bool state);
    void Hide_Npc_Shop(bool st);
    Player_OBject Unique_id();

    // Level progression.
    void Data_Player();
    void level_type();
    void change_Level_SubLevel();
    engine::Routine instantiate_Level();
    void instantiate_Sub_Level();
    // The mode and the scenery of the progress as it stands, then every player that takes part
    // reset against the sub-level now in the scene. Every way into a match passes here.
    void prepare_next_match();

    // The class-wide fields back to their first-start values (a new scene, or a test).
    static void reset_statics();

    // ---- Match_Port ----
    bool screens_ready() const override;
    bool showing(Screen screen) const override;
    bool in_match() const override;
    const char* state_on_show() const override;
    void go_to(Screen screen) override;
    void enter_again() override;
    std::optional<int> player_scored(int player_id, int score, bool human) override;
    void shot_counted() override;
    bool bonus_ended() const override { return m_bonus_end; }
    void set_bonus_ended(bool ended) override { m_bonus_end = ended; }
    void end_mode(int winner_id) override;
    void save_progress() override { Save_Progression(); }
    void replay() override { Button_Replay(); }
    void home() override { Button_Home(); }
    void give_up() override { Give_Up_Match(); }
    Player_OBject draw_identity() override { return Unique_id(); }
    const std::vector<Player_OBject>& identities() const override { return m_player_Object_static; }
    std::optional<engine::Vec3> spawn_point(int player_id) const override;
    Shop_Views shop_views() const override;
    void set_shop_views(const Shop_Views& views) override;
    void hide_rivals_for_shop(bool hidden) override { Hide_Npc_Shop(!hidden); }
    void result_to_shop() override;
    void back_from_shop() override;

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

private:
    void start_level();
    const Levels& level_entry_for(int level_id);

    // Drops the class-wide pointers to this manager's states before they are freed.
    void forget_states();

    // The seven states live as long as the manager.
    std::vector<std::unique_ptr<Game_Base_State>> states_;
};
