// The motivational panel: a short message on a tinted background that slides across on a hit.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/easing.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// The panel rests inactive one screen width to the right of where it was laid out; each message
// slides it in to x 0, pulses the text, slides it out to the left and parks it again.
class Motivationnal_text : public engine::Component {
public:
    // ---- configured ----
    engine::Easing tweenEase;
    // ---- class-wide ----
    static inline Motivationnal_text* instance = nullptr;
    // ---- configured ----
    engine::Text* Motivation_Text = nullptr;
    engine::SceneObject* Motivation_Text_parent = nullptr;
    engine::Image* background = nullptr;
    // Entry i is the message for a score count of i; colors holds its background, and
    // Text_Motivation at least as many entries as colors.
    std::vector<std::string> Text_Motivation;
    std::vector<engine::Color> colors;
    // ---- per object ----
    engine::Vec3 cached_po{0.0f};
    bool anim_done = false;

    // Runs on the player that scored, so a reset of this component's object cannot cut a message
    // short; the panel lives as long as the scene, as the players do. Two messages at once share
    // anim_done, so the second one moves on whenever either's tween completes.
    engine::Routine Motivate_Player(int id);
    void tween_completed();

    static void reset_statics();

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;

private:
    engine::Routine wait_anim_done();
};
