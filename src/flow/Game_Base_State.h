// The base of the seven game states: spawning, starting a match, the fade between matches, the common end.
#pragma once

#include <string>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "platform/sdk/analytics.h"

class GameManager;
class I_Player;
class Single_Player_Score;
namespace engine {
class Image;
class Component;
} // namespace engine

using UiList = std::vector<engine::SceneObject*>;

// A state is a plain object owned by the game manager for the whole run; its timed routines run
// on the game manager, so they stop with it. The routines take their lists by value: a routine
// outlives the call that started it, and it must not watch the caller's list change under it.
class Game_Base_State {
public:
    virtual ~Game_Base_State() = default;

    // The class name, as the dump and the analytics texts show it.
    virtual const char* name() const = 0;

    virtual void EnterState() = 0;
    virtual void Disable_UI() = 0;
    virtual void enable_UI() {}
    virtual engine::Routine Player_Spawn(engine::Template prefab, std::vector<engine::Vec3> m_pos);
    virtual engine::Routine Start_Party(std::vector<Single_Player_Score*> s_palyer_scor,
                                        std::vector<I_Player*> P_Instances);
    virtual void Pre_Start_Party(const std::vector<Single_Player_Score*>& s_p_s,
                                 const std::vector<I_Player*>& P_I);
    virtual void End_Modes_Game(int id, const std::vector<I_Player*>& P_Instances, engine::Component& t);
    virtual int Player_Scored(int id, int score_Count, bool isMainPlayer);
    virtual engine::Routine fading(engine::Image* f_image, bool continuePlay, bool BackHome);
    virtual void execute_GO_Shop(const std::vector<I_Player*>& P_I);
    virtual engine::Routine Set_Winner(std::vector<I_Player*> Player_instance);
    virtual void Count_shoot() {}
    virtual void Start_State() {}

    GameManager* g_manager = nullptr;

protected:
    // Every object of a screen on or off, in list order.
    static void set_screen_active(const UiList& ui, bool active);
    // A screen that slides in or out element by element, all in the same frame. Without the panel
    // animator in the scene (tools, tests of the flow alone) the elements simply appear and go.
    static void slide_in(const UiList& ui);
    static void slide_out(const UiList& ui);
    // The end-of-match jingle: 1 the win, 0 the game over.
    static void play_jingle(int x);
    // The bonus overlay off, where the scene has one.
    static void hide_bonus_screen();
    // The first play of a mode shows its tutorial panel instead of starting: the flag under its
    // row's key (support/Match_Modes.h) is written as the panel shows (so leaving the game with it
    // open skips it next time), and closing it enters the state again. True when the panel was shown.
    bool show_first_play_tutorial() const;
    // The human player may throw; each opponent's throwing routine starts on `host`.
    static void start_throwing(engine::Component& host);
    // A player's routine run on `host` for that player: the player's own reset (or its leaving
    // the scene) stops it as well as the host's stop, so no throw or result view of a match
    // that is over plays into the next one.
    static void start_for_player(engine::Component& host, I_Player& player, engine::Routine routine);
    // One analytics progression event; the texts are read by the analytics dashboards verbatim.
    static void send_progression(engine::sdk::ProgressionStatus status, const std::string& text);
};
