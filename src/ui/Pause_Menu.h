// Pause during a match: Escape, the pause control or the window losing focus freezes game time
// under a small panel with Resume and Home.
#pragma once

#include "platform/scene/component.h"

namespace engine {
class Image;
}

class Pause_Menu : public engine::Component {
public:
    static inline Pause_Menu* instance = nullptr;
    // ---- configured ----
    engine::SceneObject* panel = nullptr;        // Resume and Home, shown while paused
    engine::SceneObject* pause_button = nullptr; // shown while a match can be paused
    engine::Image* fade = nullptr;               // the fade between screens, which the game manager runs

    // Only while a match is being played: not in the menus, the shop, a first-play tutorial,
    // while the fade that brings it in still covers it, or once the match is decided.
    static bool can_pause();
    bool paused() const { return paused_; }
    void Pause();
    void Resume();
    // Home from a paused match: the match is given up, nothing of it carries on in the menu.
    void Home();

    static void reset_statics();

protected:
    void on_create() override;
    void on_update() override;
    void on_destroy() override;

private:
    bool paused_ = false;
    bool pause_when_uncovered_ = false; // the focus went while a fade covered the match
    float scale_before_ = 1.0f;
};
