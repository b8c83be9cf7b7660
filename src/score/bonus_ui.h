// The bonus overlay: its score, one icon per bonus ball that darkens once thrown, an intro banner.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/tween/easing.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// Starts hidden; the bonus mode shows it for a bonus match and hides it afterwards. Every showing
// starts from a score of "0" and eight white icons and plays the intro once.
class bonus_ui : public engine::Component {
public:
    // ---- class-wide ----
    static inline bonus_ui* instance = nullptr;
    // ---- configured ----
    engine::Text* score_bonus = nullptr;
    // One icon per bonus ball, in order.
    std::vector<engine::Image*> ball_uis;
    engine::SceneObject* Bonus_Start = nullptr;
    engine::Color black = engine::colors::black;
    engine::Color white = engine::colors::white;
    // ---- per object ----
    engine::Vec3 cached_po{0.0f};
    bool anim_done = false;
    // ---- configured ----
    engine::Easing tweenEase;

    void ball_black(int id);
    // From the showing until the intro's banner has left the screen (false while hidden): the
    // bonus mode lets the first ball go only after it.
    bool intro_running() const { return intro_running_; }
    // Runs on the overlay: hiding it mid-intro stops the intro where it is.
    engine::Routine intro();
    void tween_completed();

    static void reset_statics();

protected:
    void on_create() override;
    void on_enable() override;
    // Runs right after the first showing, whose intro has only just started: the banner is still
    // where it was laid out.
    void on_start() override;
    void on_destroy() override;
    void on_disable() override;

private:
    engine::Routine wait_anim_done();
    bool intro_running_ = false;
};
