// The base of the seven game states: spawning, starting a match, the fade between matches, the common end.
#pragma once

#include <string>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

class GameManager;
class I_Player;
class Single_Player_Score;
namespace engine {
class Image;
class Component;
} // namespace engine

using UiList = std::vector<engine::SceneObject*>;

class Game_Base_State {
public:
    virtual ~Game_Base_State() = default;

    // The class name, as the dump and the analytics texts show it.
    virtual const char* name() const = 0;

    virtual void EnterState() = 0;
    virtual void Disable_UI() = 0;
    virtual void enable_UI() {}
    virtual engine::Routine Player_Spawn(engine::Template prefab, std::vector<engine::Vec3> m_pos);
    virtual engine::Routine Start_Party(std::vector<Single_Player_Score*> s_palyer_scor, std::vector<I_Player*> P_Instances);
    virtual void Pre_Start_Party(const std::vector<Single_Player_Score*>& s_p_s, const std::vector<I_Player*>& P_I);
    virtual void End_Modes_Game(int id, const std::vector<I_Player*>& P_Instances, engine::Component& t);
    virtual int Player_Scored(int id, int score_Count, bool isMainPlayer);
    virtual engine::Routine fading(engine::Image* f_image, bool continuePlay, bool BackHome);
    virtual void execute_GO_Shop(const std::vector<I_Player*>& P_I);
    virtual engine::Routine Set_Winner(std::vector<I_Player*> Player_instance);
    virtual void Count_shoot() {}
    virtual void Start_State() {}

    GameManager* g_manager = nullptr;
};
