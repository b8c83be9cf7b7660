// The pause: game time stops (time scale 0), so throws, flights, the clock and the opponents'
// pauses all wait; the panel itself works on touches, which need no game time.
#include "ui/Pause_Menu.h"

#include "flow/GameManager.h"
#include "flow/Game_BonusMode_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_TimeMode_State.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/world.h"
#include "players/I_Player.h"
#include "ui/Ui_Manager.h"

void Pause_Menu::on_create() {
    instance = this;
    if (panel) panel->set_active(false);
}

void Pause_Menu::on_destroy() {
    if (instance == this) instance = nullptr;
}

void Pause_Menu::reset_statics() {
    instance = nullptr;
}

bool Pause_Menu::can_pause() {
    const Game_Base_State* s = GameManager::Current_State;
    if (!s || GameManager::WinnerGame) return false;
    if (s != GameManager::NormalMode_Game_State && s != GameManager::TimeMode_Game_State &&
        s != GameManager::BonusMode_Game_State)
        return false;
    if (Ui_Manager* ui = Ui_Manager::instance) {
        if (ui->isShop) return false;
        for (const engine::SceneObject* t : ui->Tutorials)
            if (t && t->active_self()) return false;
    }
    return true;
}

void Pause_Menu::on_update() {
    const engine::Input& input = world().input();
    if (paused_) {
        if (input.key_pressed(engine::Key::escape)) Resume();
        return;
    }
    if (pause_button) pause_button->set_active(can_pause());
    if ((input.key_pressed(engine::Key::escape) || input.focus_lost()) && can_pause()) Pause();
}

void Pause_Menu::Pause() {
    if (paused_ || !can_pause()) return;
    paused_ = true;
    scale_before_ = world().time().time_scale;
    world().time().time_scale = 0.0f;
    if (panel) panel->set_active(true);
    if (pause_button) pause_button->set_active(false);
    engine::log::info("paused");
}

void Pause_Menu::Resume() {
    if (!paused_) return;
    paused_ = false;
    world().time().time_scale = scale_before_ > 0.0f ? scale_before_ : 1.0f;
    if (panel) panel->set_active(false);
    engine::log::info("resumed");
}

void Pause_Menu::Home() {
    if (!paused_) return;
    Resume();
    // The mode's clock, the opponents' throws and the end of the match run on the game manager:
    // stopped here, or they would play on in the menu. The human player's permission goes too.
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // FIXME(pause): this also stops a level change's one-second clean-up when it is under way;
    // the old, inactive level then stays in the scene. The mode's routines want handles of their own.
    gm->stop_all_routines();
    for (I_Player* p : GameManager::Players_Instances)
        p->MainPlayer_CanShoot(false);
    if (Ui_Manager::instance) Ui_Manager::instance->Scoring_Panel(false);
    gm->Button_Home();
}
