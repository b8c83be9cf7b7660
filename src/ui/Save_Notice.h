// The notice that the player's progress cannot be saved: shown once a run, closed by the player.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

// Sits on a holder that stays active for the whole game, so it sees a report raised before the
// scene existed (the data folder is checked first) as well as a save that fails later. Only the
// panel under it comes and goes. The game plays on underneath.
class Save_Notice : public engine::Component {
public:
    static inline Save_Notice* instance = nullptr;

    // ---- configured ----
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Text> message;

    // Bound to the notice's button.
    void Close();

    // The text on screen, or empty when the notice is not showing.
    std::string showing() const;

protected:
    void on_create() override;
    void on_update() override;
    void on_destroy() override;
};
