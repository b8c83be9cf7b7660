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

class GameManager : public engine::Component {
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
    static inline std::vector<I_Player*> Players_Instances;
    static inline int mainPlayer = 1;
    static inline int PlayerCount = 0;
    static inline bool WinnerGame = false;
    static inline int Winner_Id = -1;
    static inline engine::SceneObject* canvas = nullptr;
    static inline std::optional<Player_Data_Levels> p_data;
    static inline std::optional<Player_Data_Shop> s_data;
    static inline Player_Controller* player_for_shop = nullptr;
    static inline bool Tutorial_state = false;
    static inline int m_character_skin_id = 0;
    static inline int m_Ball_skin_id = 0;
    static inline int m_Level_Id = 0;
    static inline int m_Sub_Level_Id = 0;

    // The screen on show has been asked to leave and has not left yet: a start waits its 0.1 s, a
    // fade covers the screen, or the won coins count up into the next match. Its controls take no
    // presses meanwhile, so one press starts one thing; the next transition clears it.
    enum class Leaving { none, start, fade, collect };
    static inline Leaving Screen_Leaving = Leaving::none;
    // Home from the pause gave the match up: it stays decided, with no winner, until the fade that
    // takes the game home has covered the screen and reset everybody.
    static inline bool Match_Given_Up = false;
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
    static int PlayerID(I_Player* pl);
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
