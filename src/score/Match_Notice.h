// A short word that pops up over the play view and fades: "Miss" after a missed throw, "Tie! +30 s"
// when a shared lead restarts the clock.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// Lives on a holder that stays active for the whole game; only its text comes and goes. A new
// notice replaces the one on screen.
class Match_Notice : public engine::Component {
public:
    static inline Match_Notice* instance = nullptr;
    // ---- configured ----
    engine::Text* notice = nullptr;
    engine::Image* backing = nullptr; // optional: a pill behind the word, fading with it
    float shown_for = 1.0f;           // seconds at full strength before it fades

    void Show(const std::string& text, engine::Color color);
    bool showing() const;

    static void reset_statics();

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

private:
    engine::Routine pop(std::string text, engine::Color color);
    engine::RoutineHandle running_;
    float backing_alpha_ = 1.0f;
};
