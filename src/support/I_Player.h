// The one interface through which the game states drive every player, human or computer.
#pragma once

#include "platform/core/math.h"
#include "platform/routine/routine.h"

namespace engine {
class Image;
class SceneObject;
class Text3D;
} // namespace engine
class Player_Controller;

// What a score card shows of a player, read every frame: nothing is copied but the numbers.
struct Player_Card {
    bool human = false;    // the human player
    bool in_scene = false; // the player's object is active in the hierarchy
    int hits = 0;
    const engine::Text3D* overhead_name = nullptr; // an opponent's floating name, if it has one
    const engine::Image* flag = nullptr;           // an opponent's flag, if it has one
};

// Operations returning a Routine hand back a routine that has not started yet: the caller
// starts it on a host of its choice (and may co_await it).
class I_Player {
public:
    virtual ~I_Player() = default;
    virtual void Control_Start(engine::Vec2 pos) = 0;
    virtual void Control_Move(engine::Vec2 pos) = 0;
    virtual void Control_End(engine::Vec2 pos) = 0;
    virtual int R_score_Count() = 0;
    virtual engine::Routine new_Round_Shoot() = 0;
    virtual engine::Routine Set_Players() = 0;
    virtual void Player_Reset() = 0;
    virtual void Ball_Reset() = 0;
    virtual engine::Routine Checking_For_In_target() = 0;
    virtual bool is_MainPlayer() = 0;
    virtual bool MainPlayer_CanShoot(bool cShoot) = 0;
    virtual engine::Routine AI_Shoot() = 0;
    virtual engine::Routine Player_End_Result(int id) = 0;
    virtual void new_game() = 0;
    virtual void GameOver_To_ShopUi() = 0;
    virtual void win_to_mainmenu() = 0;
    virtual void Hide(bool state) = 0;
    virtual engine::SceneObject* r_GameObject() = 0;
    // The player as the game's own controller, or null for any other kind: what a cast would
    // answer, without the cast's cost in code that asks every frame.
    virtual Player_Controller* as_controller() { return nullptr; }
    // The player as the score cards show it; false for a kind of player they do not follow.
    virtual bool card(Player_Card& /*out*/) { return false; }
};
