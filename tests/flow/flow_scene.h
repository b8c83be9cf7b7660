// A small game scene for the flow tests: UI screens, the caption, the fading image, a level
// catalogue of named templates and stand-in players that register themselves like real ones.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/Game_Base_State.h"
#include "flow/World_Level_Controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "players/Player_start.h"
#include "save/SaveSystem.h"
#include "score/Score_Manager.h"
#include "score/Single_Player_Score.h"
#include "score/bonus_ui.h"
#include "support/Global_sound_Ambiance.h"
#include "support/I_Player.h"
#include "support/game_world.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"

namespace flowtest {

// Builds a scene of real managers around inert players, so a test can drive the flow states and
// read back what they asked for. build() writes saves and flags, then creates the objects as one
// scene load; start_up() steps until a first mode is chosen, and play() enters a given mode
// directly. The players count the calls they get, and the analytics recorder keeps the progression
// events. Most helpers read static state of the managers, so they need a built scene.
inline engine::Routine no_routine() {
    co_return;
}

// Registers in its creation step, as the player controller does, and counts what the states ask of it.
class StandInPlayer : public engine::Component, public I_Player {
public:
    explicit StandInPlayer(bool main) : main_(main) {}

    int ball_resets = 0;
    int player_resets = 0;
    int score = 0;                 // what R_score_Count reports
    // Empty until the first call, which lets a test tell "never asked" from "told no".
    std::optional<bool> can_shoot; // the last MainPlayer_CanShoot
    int ai_shoots = 0;             // AI_Shoot routines handed out
    std::vector<int> end_results;  // the winner ids of the Player_End_Result routines handed out
    int win_to_menu = 0, lose_to_shop = 0;

    void Control_Start(engine::Vec2) override {}
    void Control_Move(engine::Vec2) override {}
    void Control_End(engine::Vec2) override {}
    int R_score_Count() override { return score; }
    // The routine ends without yielding, so a state that waits on a player's animation or throw is
    // not held up by this one.
    engine::Routine new_Round_Shoot() override { return no_routine(); }
    engine::Routine Set_Players() override { return no_routine(); }
    void Player_Reset() override { ++player_resets; }
    void Ball_Reset() override { ++ball_resets; }
    engine::Routine Checking_For_In_target() override { return no_routine(); }
    bool is_MainPlayer() override { return main_; }
    bool MainPlayer_CanShoot(bool c) override {
        can_shoot = c;
        return c;
    }
    // Counts the moment the routine is handed out, whether or not it is then run.
    engine::Routine AI_Shoot() override {
        ++ai_shoots;
        return no_routine();
    }
    // This is a plain function and no coroutine, so the record and the save happen in the call
    // itself, before the returned routine is run. For a human with id 1, an id of 1 records and
    // saves, while 0 only records.
    engine::Routine Player_End_Result(int id) override {
        end_results.push_back(id);
        // As the real player does: a human win saves the progress before its result plays.
        if (main_ && id == GameManager::PlayerID(this)) GameManager::Save_Progression();
        return no_routine();
    }
    void new_game() override {}
    void GameOver_To_ShopUi() override { ++lose_to_shop; }
    void win_to_mainmenu() override { ++win_to_menu; }
    void Hide(bool) override {}
    engine::SceneObject* r_GameObject() override { return &object(); }

protected:
    // The position in this list is the id that player(id) looks up, so creation order decides who
    // is player 0. The list gets a plain pointer and this class never removes it, so an entry is
    // good only while the object lives.
    void on_create() override { GameManager::Players_Instances.push_back(this); }

private:
    bool main_;
};

// The lambda keeps its own copy of the name, since the template is used long after the argument
// has gone. The object it makes carries the same name, so a test can find a level by it.
inline engine::Template named_template(const std::string& name) {
    return engine::Template(
        name, [name](engine::Scene& s) -> engine::SceneObject& { return s.create_object(name); });
}

inline engine::Template player_template(bool main) {
    return engine::Template(main ? "human" : "opponent", [main](engine::Scene& s) -> engine::SceneObject& {
        engine::SceneObject& o = s.create_object(main ? "human" : "opponent");
        o.add_component<StandInPlayer>(main);
        return o;
    });
}

struct SceneOptions {
    // Each level gets four sub-levels, so the default catalogue holds 3 level templates and 12
    // sub-level templates.
    int levels = 3;
    // A spawn point with the real start point, building stand-in characters; without it the spawn
    // points build nobody and a test registers players by hand.
    bool spawn_players = true;
    std::optional<std::pair<int, int>> saved_level; // written before the scene loads
    bool tutorials_seen = true;                     // the three first-play flags already set
    float max_time = 3.0f;                          // the timed mode's countdown
    int marks = 5;                                  // score marks per player
    bool animator = false;                          // the panel animator: screens slide, jingles play
};

// Keeps the analytics events instead of writing them to the data folder.
struct RecordedAnalytics : engine::sdk::Analytics {
    struct Event {
        engine::sdk::ProgressionStatus status;
        std::string text;
    };
    void initialize() override {}
    // Events stay in order of arrival and nothing here clears them, so after a restart within one
    // test the list still holds those of the earlier run.
    void progression_event(engine::sdk::ProgressionStatus status, const std::string& text) override {
        events.push_back({status, text});
    }
    std::vector<Event> events;
};

class FlowScene : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the recorder exists by now and is in place
    // before build() creates the first object.
    FlowScene() { engine::sdk::set_analytics(analytics); }
    // Members are destroyed in reverse order, which would take the recorder away before the world.
    // Ending the world by hand first keeps the recorder there for events sent during shutdown.
    ~FlowScene() override {
        world.end_world(); // while the analytics stand-in still listens
        engine::sdk::set_analytics(nullptr);
    }

    engine::SceneObject& screen(const std::string& name, bool active) {
        engine::SceneObject& o = scene().create_object(name);
        o.set_active(active);
        return o;
    }

    void build(const SceneOptions& options = {}) {
        // Saves and flags go in before any object exists, so a manager that reads them as it
        // starts finds them already set.
        if (options.saved_level)
            SaveSystem::Save_Player_Levels(options.saved_level->first, options.saved_level->second);
        if (options.tutorials_seen)
            for (const char* flag : {"fret", "xamp", "kik"})
                engine::Preferences::instance().set_int(flag, 1);
        engine::Scene& s = scene();
        s.begin_load();
        s.create_object("canvas").set_tag("canvas");

        auto& ui = s.create_object("ui").add_component<Ui_Manager>();
        ui.mainMenu_UI = {&screen("main menu", false)};
        // The normal screen is the one left on, and the other mode screens start off, so a test
        // can see a state switch them. Its image is kept in scoring_panel for direct checks.
        engine::SceneObject& normal = screen("normal screen", true);
        scoring_panel = &normal.add_component<engine::Image>();
        ui.Game_Ui_Normal = {&normal, &screen("normal marks", true)};
        ui.Game_Ui_timer = {&screen("timer screen", false)};
        ui.GameWinner_Ui = {&screen("win screen", false)};
        ui.GameOver_Ui = {&screen("lose screen", false)};
        ui.Shop_Ui = {&screen("shop screen", false)};
        ui.shop_Parent = &s.create_object("shop root");
        for (int i = 0; i < 3; ++i)
            ui.Tutorials.push_back(&screen("tutorial " + std::to_string(i), false));
        ui.Max_Time = options.max_time;
        ui.timer_txt = &screen("timer text", false).add_component<engine::Text>();
        ui.Players_Score = &s.create_object("score rows");
        // Three rows match the three spawn positions given to the game manager below, one for each
        // player id.
        for (int id = 0; id < 3; ++id) {
            engine::SceneObject& row = s.create_object("row " + std::to_string(id));
            row.set_parent(ui.Players_Score);
            row.add_component<Single_Player_Score>();
            for (int m = 0; m < options.marks; ++m) {
                engine::SceneObject& mark =
                    s.create_object("row " + std::to_string(id) + " mark " + std::to_string(m));
                // The marks are only parented to the row here; score_Image, which score_marks()
                // returns, is not filled by this function.
                mark.set_parent(&row);
                mark.add_component<engine::Image>();
            }
        }

        // Without this option the scene has no animator, a case jingle() answers with null.
        if (options.animator) {
            engine::SceneObject& o = s.create_object("animator");
            auto& animator = o.add_component<Ui_Animation_Manager>();
            animator.audio_source = &o.add_component<engine::AudioSource>();
            animator.win = win_jingle;
            animator.Gameover = game_over_jingle;
        }

        auto& coins = s.create_object("coins").add_component<Score_Manager>();
        coins.coins_Count_text = &s.create_object("balance").add_component<engine::Text>();
        coins.coins_ToAdd_Text = &s.create_object("coins to add").add_component<engine::Text>();

        auto& bonus = s.create_object("bonus overlay").add_component<bonus_ui>();
        bonus.score_bonus = &s.create_object("bonus score").add_component<engine::Text>();
        for (int i = 0; i < 8; ++i)
            bonus.ball_uis.push_back(
                &s.create_object("ball icon " + std::to_string(i)).add_component<engine::Image>());
        bonus.Bonus_Start = &screen("bonus banner", false);

        auto& caption = s.create_object("caption").add_component<World_Level_Controller>();
        caption.Level_N = &s.create_object("caption text").add_component<engine::Text>();
        // There are three marks for four sub-levels, so marks_lit() runs from 0 to 3.
        for (int i = 0; i < 3; ++i)
            caption.images.push_back(&s.create_object("mark " + std::to_string(i)));

        engine::SceneObject& ambience = s.create_object("ambience");
        // The right side of an assignment is evaluated first since C++17, so the audio source is
        // already on the object when Global_sound_Ambiance is added.
        ambience.add_component<Global_sound_Ambiance>().audio_source =
            &ambience.add_component<engine::AudioSource>();

        engine::SceneObject& fade = screen("fade", false);
        fading = &fade.add_component<engine::Image>();
        // Alpha starts at 0 on an inactive object, so any darkness a test sees was put there by a
        // fade.
        fading->color = {0.0f, 0.0f, 0.0f, 0.0f};

        gm = &s.create_object("game manager").add_component<GameManager>();
        gm->pos = {{-2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
        gm->fading_Image = fading;
        // Names count from 0: with 3 levels the last sub-level is "Level 2 / Sub 3". Tests look
        // objects up by these exact strings.
        for (int l = 0; l < options.levels; ++l) {
            Levels entry{named_template("Level " + std::to_string(l)), {}};
            for (int sub = 0; sub < 4; ++sub)
                entry.m_sub_level.push_back(
                    named_template("Level " + std::to_string(l) + " / Sub " + std::to_string(sub)));
            gm->level_Config.push_back(entry);
        }
        // Copied to a local so the lambda can hold it by value; the template may be used after
        // build() has returned and a temporary options object is gone.
        const bool spawn = options.spawn_players;
        gm->PlayerPrefab =
            engine::Template("spawn point", [spawn](engine::Scene& sc) -> engine::SceneObject& {
                engine::SceneObject& o = sc.create_object("spawn point");
                if (!spawn) return o;
                auto& start = o.add_component<Player_start>();
                // The opponent is at index 0 and the human at index 1.
                start.players_prefabs = {player_template(false), player_template(true)};
                start.id_Item = 1;
                return o;
            });
        s.end_load();
    }

    // Runs frames until the spawn routine has chosen the first mode (or gives up).
    void start_up() {
        // Needs Next_State to be null on entry, since a value left from before would end the loop
        // without a single frame. A failed assertion returns from this helper only, and the
        // calling test goes on unless it checks for the failure.
        for (int i = 0; i < 10 && !GameManager::Next_State; ++i)
            step();
        ASSERT_NE(GameManager::Next_State, nullptr) << "the spawn routine never finished";
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->step(1.0f / 60);
    }
    // Adding 0.5 rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, where plain
    // truncation would run 19.
    void run_for(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    engine::Scene& scene() { return world->scene(); }
    // A name that is not found counts as inactive, so a misspelt name passes a check that
    // something is off.
    bool active(const std::string& name) {
        engine::SceneObject* o = scene().find(name);
        return o && o->active_in_hierarchy();
    }
    StandInPlayer& player(int id) {
        return *dynamic_cast<StandInPlayer*>(GameManager::Players_Instances.at(id));
    }
    int marks_lit() {
        int lit = 0;
        for (engine::SceneObject* m : World_Level_Controller::instance->images)
            lit += m->active_self() ? 1 : 0;
        return lit;
    }
    std::string caption() { return World_Level_Controller::instance->Level_N->text; }

    // A match of this mode begins, as Start_Party or the fade begin it.
    void play(Game_Base_State* mode) {
        // The result of the last match is cleared before the transition, so the new state does not
        // enter with a winner already set. Ids start at 0, which leaves -1 free to mean nobody.
        GameManager::Winner_Id = -1;
        GameManager::WinnerGame = false;
        GameManager::transition_To_State(mode);
    }
    const std::vector<engine::Image*>& score_marks(int id) {
        return Ui_Manager::instance->m_Single_Player_Score.at(static_cast<size_t>(id))->score_Image;
    }
    // Score marks are lit by enabling the image, unlike the caption's marks, which are switched as
    // whole objects.
    int lit_marks(int id) {
        int lit = 0;
        for (engine::Image* m : score_marks(id))
            lit += m->enabled() ? 1 : 0;
        return lit;
    }
    // The jingle last put on the animator's source.
    engine::AudioClipPtr jingle() {
        auto* animator = Ui_Animation_Manager::instance;
        return animator ? animator->audio_source->clip() : nullptr;
    }
    std::vector<std::string> events_of(engine::sdk::ProgressionStatus status) {
        std::vector<std::string> texts;
        for (const auto& e : analytics->events)
            if (e.status == status) texts.push_back(e.text);
        return texts;
    }

    // The data folder (saves, preferences) and the log capture last across restarts.
    testsupport::GameWorld world;
    // Initialised from world, so it must stay declared after it.
    engine::LogCapture* log = &world.log();
    std::shared_ptr<RecordedAnalytics> analytics = std::make_shared<RecordedAnalytics>();
    // The two jingles are separate clips, so the pointer from jingle() is enough to tell which one
    // was put on.
    const engine::AudioClipPtr win_jingle =
        std::make_shared<engine::AudioClip>("win", std::vector<float>(4410, 0.1f));
    const engine::AudioClipPtr game_over_jingle =
        std::make_shared<engine::AudioClip>("game over", std::vector<float>(4410, 0.1f));
    // This and the two pointers below are null until build() sets them. The scene owns the
    // objects, so after a restart they must be set again by another build().
    GameManager* gm = nullptr;
    engine::Image* fading = nullptr;
    engine::Image* scoring_panel = nullptr;
};

} // namespace flowtest
