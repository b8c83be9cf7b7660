// The panel animator: slides screen elements on and off the screen and plays the end-of-match jingles.
#pragma once

#include <unordered_map>

#include "platform/audio/audio_clip.h"
#include "platform/core/delegate.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/tween/sequence.h"

namespace engine {
class AudioSource;
class Transform;
} // namespace engine

using vorlu = engine::Delegate<void()>;

// An element slides in from the right at half size and grows to full size at its resting place;
// it slides out to the left while it shrinks, and is then switched off and put back at rest so
// that the next slide-in finds its place. The resting place is where the element stands when a
// slide starts, unless a slide of the same element is still running: that one is cut short and
// its resting place is kept.
class Ui_Animation_Manager : public engine::Component {
public:
    static inline Ui_Animation_Manager* instance = nullptr;

    vorlu xvorlu; // nobody raises it or listens to it

    // ---- configured ----
    engine::AudioClipPtr win;
    engine::AudioClipPtr Gameover;
    engine::AudioSource* audio_source = nullptr; // both jingles play here

    void Ui_out(engine::Transform& t);
    void Ui_in(engine::Transform& t);
    // The ends of the slides need nothing of the animator, so a slide finishes even if the
    // animator goes first.
    static void ON_ui_out_end(engine::Transform& t, engine::Vec3 pos);
    static void ui_in_End(engine::Transform& t, engine::Vec3 start_po);
    // 0: the game-over jingle, 1: the win jingle, anything else: the jingle set last.
    void play_Sound(int x);

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_destroy() override;

private:
    struct Slide {
        engine::Ref<engine::SceneObject> element;
        engine::Sequence sequence;
        engine::Vec3 rest{0.0f};
    };

    engine::Vec3 resting_place(engine::Transform& t);

    // The last slide of each element; an entry whose slide has ended, or whose element is gone,
    // means nothing.
    std::unordered_map<const engine::Transform*, Slide> slides_;
};
