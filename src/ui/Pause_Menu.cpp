// The pause: game time stops (time scale 0), so throws, flights, the clock and the opponents'
// pauses all wait; the panel itself works on touches, which need no game time.
#include "ui/Pause_Menu.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "support/Match_Port.h"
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

namespace {

// A mode of the mode table is on show (support/Match_Modes.h) and not decided yet.
bool in_a_match() {
    const Match_Port* match = Match_Port::current();
    return match && !Match_Port::WinnerGame && match->in_match();
}

bool fade_covers_the_match() {
    const Pause_Menu* pause = Pause_Menu::instance;
    return pause && pause->fade && pause->fade->object().active_self();
}

} // namespace

bool Pause_Menu::can_pause() {
    if (!in_a_match()) return false;
    // The fade that brings the match in still covers it for a moment: going home from there would
    // start a second fade over the first.
    if (fade_covers_the_match()) return false;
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
    const bool can = can_pause();
    if (pause_button) pause_button->set_active(can);
    // A window that loses its focus while the fade still covers a match pauses once the fade has
    // gone: the player has left, and the match would otherwise play on without them.
    if (input.focus_lost() && !can) pause_when_uncovered_ = in_a_match() && fade_covers_the_match();
    if (pause_when_uncovered_ && !in_a_match()) pause_when_uncovered_ = false;
    if ((input.key_pressed(engine::Key::escape) || input.focus_lost() || pause_when_uncovered_) && can)
        Pause();
}

void Pause_Menu::Pause() {
    if (paused_ || !can_pause()) return;
    paused_ = true;
    pause_when_uncovered_ = false;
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
    // The match is given up there: nothing of it carries on in the menu (see Give_Up_Match).
    if (Match_Port* match = Match_Port::current()) match->give_up();
}
