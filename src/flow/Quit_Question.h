// Escape in the main menu asks before the game ends: a small panel with Quit and Stay.
#pragma once

#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

class Quit_Question : public engine::Component {
public:
    static inline Quit_Question* instance = nullptr;
    // ---- configured ----
    engine::SceneObject* panel = nullptr; // the question, shown while it is asked

    // Only from the main menu on show, with no other question on screen (the advert consent, the
    // notice that progress cannot be saved) and the name field not being typed in.
    static bool can_ask();
    bool asking() const;
    void Ask();
    // Bound to the panel's buttons.
    void Quit();
    void Stay();

protected:
    void on_create() override;
    void on_update() override;
    void on_destroy() override;
};
