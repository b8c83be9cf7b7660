// The quit question: Escape in the main menu is a phone's back button there, which on a desktop
// asks first; a second Escape, or Stay, takes the question back.
#include "flow/Quit_Question.h"

#include "ads/Ads_Controller.h"
#include "flow/GameManager.h"
#include "flow/Game_MainMenu_State.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/world.h"
#include "ui/Save_Notice.h"

// Polls Escape each frame and toggles one panel, whose active flag is the only record that the
// question is open. Opening must pass can_ask, while closing needs no condition.
void Quit_Question::on_create() {
    instance = this;
    if (panel) panel->set_active(false);
}

void Quit_Question::on_destroy() {
    // A newer instance may already hold the place, so only the current one clears it.
    if (instance == this) instance = nullptr;
}

bool Quit_Question::can_ask() {
    // Without the null test, two pointers not yet set would compare equal and pass for the main
    // menu. A screen already on its way out refuses as well.
    if (!GameManager::Current_State || GameManager::Current_State != GameManager::MainMenu_Game_State ||
        GameManager::Screen_Leaving != GameManager::Leaving::none)
        return false;
    if (Ads_Controller::instance && Ads_Controller::instance->consent_panel_shown()) return false;
    if (Save_Notice::instance && !Save_Notice::instance->showing().empty()) return false;
    return true;
}

bool Quit_Question::asking() const {
    return panel && panel->active_self();
}

void Quit_Question::on_update() {
    if (!world().input().key_pressed(engine::Key::escape)) return;
    if (asking())
        Stay();
    else
        Ask();
}

void Quit_Question::Ask() {
    if (asking() || !can_ask() || !panel) return;
    engine::log::info("Escape in the main menu: asking before leaving the game");
    panel->set_active(true);
}

void Quit_Question::Quit() {
    // A call while the panel is hidden or absent ends nothing.
    if (!asking()) return;
    engine::log::info("leaving the game");
    world().request_quit();
}

void Quit_Question::Stay() {
    if (panel) panel->set_active(false);
}
