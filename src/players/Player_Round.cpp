// A player's round: finding the target, the release, the hit, the step back, the next throw, the
// opponents' rhythm and aim, and the reaction when the match is decided.
//
// Sections: the target, the release, the hit and the miss, the step back and the next round, the
// end of a match.
#include <string>

#include "hazards/moveTarget.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "score/Match_Notice.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/confeti_effect.h"
#include "support/Match_Modes.h"
#include "support/Match_Port.h"
#include "support/Sound_Board.h"
#include "support/single_audio_controller.h"

namespace {
const char* const kTargetName = "Target";
constexpr float kAimRayLength = 100.0f;
const engine::Vec3 kPathEndAboveHit{0.0f, 1.5f, 0.0f};
constexpr float kShootVolume = 0.28f;
constexpr float kMissVolume = 0.35f;
constexpr float kOpponentHitLoudness = 0.5f; // about 6 dB under the human player's own
const engine::Color kMissColor{1.0f, 0.93f, 0.85f, 1.0f};
constexpr float kMissAfter = 3.0f;     // seconds after the release without a hit
constexpr float kAfterHitPause = 0.5f; // the hitter stands still this long before walking back
const engine::Vec3 kStepBack{0.0f, 0.0f, 3.0f};
constexpr float kArrived = 0.01f; // how close to the step-back point counts as there
const engine::Vec3 kPathAheadOfFeet{0.0f, 0.5f, 0.3f};
constexpr float kBeforeNextThrow = 0.1f;
constexpr float kPauseMin = 0.8f; // an opponent's pause before each throw
constexpr float kPauseMax = 3.0f;
constexpr int kCoinsPerBonusHit = 20;
constexpr float kWinViewAfter = 1.5f;

// The mode whose balls are counted, the last one ending it.
bool in_bonus_mode() {
    const Match_Port* match = Match_Port::current();
    const Match_Mode* mode = match ? match_modes::find(match->state_on_show()) : nullptr;
    return mode && mode->counted_balls;
}

bool bonus_over() {
    const Match_Port* match = Match_Port::current();
    return match && match->bonus_ended();
}
} // namespace

// ---- the target ----

engine::SceneObject* Player_Controller::find_target() const {
    moveTarget* mark = moveTarget::instance;
    // The last level's target may still be on its way out when the next one is wanted.
    if (!mark || mark->object().destroyed() || !mark->object().active_in_hierarchy())
        mark = scene().find_object_of_type<moveTarget>();
    if (mark) return &mark->object();
    // A sub-level whose target carries no marker is still played: its volume goes by its name.
    return scene().find(kTargetName);
}

engine::Routine Player_Controller::Wait_For_Target() {
    // Looked up again on every run: a new sub-level brings a new target.
    engine::SceneObject* found = find_target();
    while (!found) {
        co_await engine::end_of_frame;
        found = find_target();
    }
    target = found;
    // Every run adds one more subscription; collisiontriggere lets only the first call of a throw count.
    if (Parabola_ctr) Parabola_ctr->oncollision.add(this, &Player_Controller::collisiontriggere);
}

// ---- the release ----

float Player_Controller::draw_aim_error() {
    const int direction = moveTarget::instance ? moveTarget::instance->direction : 0;
    if (direction != 0) {
        const float r = engine::random::range(-kMovingAimSpread, kMovingAimSpread);
        autoShoot_Accuracy = r;
        return r * static_cast<float>(direction);
    }
    const float r = engine::random::range(-kStillAimSpread, kStillAimSpread);
    autoShoot_Accuracy = r;
    return r;
}

void Player_Controller::testUniformShoot() {
    if (Match_Port::WinnerGame) return;
    // The ball is used up by the release, whatever becomes of it.
    if (in_bonus_mode())
        if (Match_Port* match = Match_Port::expect("a bonus ball is counted")) match->shot_counted();
    engine::Vec3 v = m_targetrotation;
    if (!m_isMainPlayer) {
        if (!target) return;
        v = engine::angle_axis(draw_aim_error(), engine::vec3::up) *
            (target->transform().position() - transform().position());
        m_targetrotation = v;
    }
    if (!Root_Container || !RootEnd || !Parabola_ctr) return;
    engine::Transform& container = Root_Container->transform();
    container.set_rotation(engine::look_rotation(v, engine::vec3::up));
    hit = world().service<engine::PhysicsWorld>().raycast(container.position(), container.forward(),
                                                          kAimRayLength, mask);
    if (!hit) {
        // Aimed at nothing within reach: no ball leaves, and the throw is settled as a miss, so
        // the thrower gets its next round (or the bonus its ending) instead of a lost turn.
        start_routine(Checking_For_In_target());
        return;
    }
    RootEnd->transform().set_local_position(container.inverse_transform_point(hit->point + kPathEndAboveHit));
    if (!Parabola_ctr->object().active_in_hierarchy()) {
        engine::log::info("npc not active");
        return;
    }
    Parabola_ctr->FollowParabola();
    if (A_Controller) A_Controller->play_audio(shoot, kShootVolume);
    start_routine(Checking_For_In_target());
}

// ---- the hit and the miss ----

void Player_Controller::collisiontriggere(std::string name) {
    if (name != kTargetName) return;
    // After resets the ball reports each volume once per subscription; a throw scores once.
    if (Match_Port::WinnerGame || InTarget) return;
    Match_Port* match = Match_Port::current();
    const std::optional<int> scored =
        match ? match->player_scored(PlayerId, Score_count, m_isMainPlayer) : std::nullopt;
    if (!scored) return;
    Score_count = *scored;
    // Every hit is heard, the human player's nearest: a knock on the target and a pop that climbs
    // with the streak (this hit is its effect_multi + 1st).
    const float loudness = m_isMainPlayer ? 1.0f : kOpponentHitLoudness;
    Sound_Board::play(Sound_Board::Cue::hit, 1, loudness);
    Sound_Board::play(Sound_Board::Cue::pop, effect_multi + 1, loudness);
    // Put away, so the same flight cannot come back through the volume.
    if (Parabola_ctr) Parabola_ctr->object().set_active(false);
    InTarget = true;
}

void Player_Controller::end_bonus() {
    Match_Port* match = Match_Port::expect("a bonus ends");
    if (!match) return;
    match->set_bonus_ended(false);
    if (Score_Manager::instance) Score_Manager::instance->reset_ui(Score_count * kCoinsPerBonusHit);
    if (in_bonus_mode()) match->end_mode(PlayerId);
}

// A miss is heard and read: a dull drop and a short word over the play view.
void Player_Controller::tell_miss() {
    if (A_Controller && miss) A_Controller->play_audio(miss, kMissVolume);
    if (Match_Notice::instance) Match_Notice::instance->Show("Miss", kMissColor);
}

engine::Routine Player_Controller::Checking_For_In_target() {
    float elapsed = 0.0f;
    while (!InTarget) {
        elapsed += world().time().delta();
        if (elapsed < kMissAfter) {
            co_await engine::end_of_frame;
            continue;
        }
        if (Match_Port::WinnerGame) co_return;
        if (m_isMainPlayer) tell_miss();
        if (!bonus_over()) {
            effect_multi = 0;
            if (Parabola_ctr) Parabola_ctr->reset_effect();
            Target_Pos_Backward = transform().position();
            start_routine(new_Round_Shoot());
            co_return;
        }
        // The last bonus ball: ending the bonus decides the match, which the next pass sees.
        end_bonus();
    }

    ++effect_multi;
    if (m_isMainPlayer) {
        if (confeti_effect::instance)
            confeti_effect::instance->activate_all(confeti_effect::instance->normal, true);
        if (Motivationnal_text::instance)
            start_routine(Motivationnal_text::instance->Motivate_Player(Score_count));
    }
    if (!Match_Port::WinnerGame && !bonus_over())
        start_routine(Moving_Backward());
    else if (bonus_over())
        end_bonus();
    co_await engine::WaitForSeconds(kAfterHitPause);
    InTarget = false;
}

// ---- the step back and the next round ----

bool Player_Controller::reached_step_back_point() const {
    const engine::Vec3 at = transform().position();
    return engine::distance(at, Target_Pos_Backward) <= kArrived || at.z <= Target_Pos_Backward.z;
}

engine::Routine Player_Controller::Moving_Backward() {
    Target_Pos_Backward = Target_Pos_Backward - kStepBack;
    if (anim) anim->set_bool("BackWard", true);
    co_await engine::WaitForSeconds(kAfterHitPause);
    // The easing alone only ever nears the point; close enough, or past it, and the step is done.
    while (!reached_step_back_point()) {
        transform().set_position(
            engine::lerp(transform().position(), Target_Pos_Backward, world().time().delta()));
        co_await engine::next_frame;
    }
    if (anim) anim->set_bool("BackWard", false);
    if (m_isMainPlayer && confeti_effect::instance)
        confeti_effect::instance->activate_all(confeti_effect::instance->normal, false);
    transform().set_position(Target_Pos_Backward);
    if (Root_Container) Root_Container->transform().set_position(transform().position() + kPathAheadOfFeet);
    start_routine(new_Round_Shoot());
}

engine::Routine Player_Controller::new_Round_Shoot() {
    Ball_Reset();
    co_await engine::WaitForSeconds(kBeforeNextThrow);
    if (!m_isMainPlayer) {
        start_routine(AI_Shoot());
        co_return;
    }
    // A step back can finish after another player has decided the match; the permission it would
    // grant outlives the match (a reset leaves it alone) and would let a swipe on the menu throw.
    if (Match_Port::WinnerGame) co_return;
    m_MainPlayer_CanShoot = true;
}

engine::Routine Player_Controller::AI_Shoot() {
    if (Match_Port::WinnerGame) co_return;
    wait = engine::WaitForSeconds(engine::random::range(kPauseMin, kPauseMax));
    co_await wait;
    if (Match_Port::WinnerGame) co_return;
    if (anim) anim->set_trigger("Shoot");
}

// ---- the end of a match ----

engine::Routine Player_Controller::Player_End_Result(int id) {
    if (id != PlayerId) {
        if (anim) anim->set_trigger("lose");
        co_return;
    }
    // The progress is saved before anything is shown, so a game closed on the win screen keeps it.
    if (m_isMainPlayer)
        if (Match_Port* match = Match_Port::expect("the progress is saved")) match->save_progress();
    if (anim) anim->set_trigger("win");
    co_await engine::WaitForSeconds(kWinViewAfter);
    if (!cam_f || !Camera_Follow::instance) co_return;
    Camera_Follow::instance->PlayerFollow = headTarget;
    Camera_Follow::instance->Change_Camera(Camera_Follow::instance->Win, headTarget);
}
