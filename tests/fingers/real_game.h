// The real game in this process, watched by the monkey's watchdog and driven by scenario-script text:
// what a player's fingers do, line by line, with the game's own checks of what must hold.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/dump.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/script.h"
#include "app/watchdog.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "hazards/moveTarget.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/sdk/ad_network.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/Player_Controller.h"
#include "save/SaveSystem.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/bonus_ui.h"
#include "score/confeti_effect.h"
#include "support/temp_dir.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"

namespace fingers {

// Every step advances the game by the same sixtieth of a second, so a run does not depend on how
// fast the machine is.
constexpr float kFrame = 1.0f / 60.0f;

// Tests fill this by position, as in start({true, level}), so the order of the fields matters to
// them.
struct GameStart {
    bool tutorials_seen = true;                     // the three first-play flags already set
    std::optional<std::pair<int, int>> saved_level; // level and sub-level saved before the start
    std::uint64_t seed = 5;
};

class RealGame : public ::testing::Test {
protected:
    RealGame() {
        // The folder is set before the preferences are reloaded, so they come from this test's
        // empty folder and not from the one used before.
        engine::data_folder::set(dir.str());
        engine::log::set_console(false);
        engine::Preferences::instance().reload();
        reset_statics();
    }
    ~RealGame() override {
        // The capture is null when a test never called start().
        if (capture) engine::log::remove_sink(capture);
        world.reset();
        reset_statics();
        engine::data_folder::set("");
        engine::Preferences::instance().reload();
        engine::log::set_console(false);
    }

    // These classes keep state in static members, which outlive the world. A class that gains such
    // state needs its reset here, or one test's game leaks into the next.
    static void reset_statics() {
        GameManager::reset_statics();
        World_Level_Controller::reset_statics();
        Camera_Follow::reset_statics();
        InputMoth::reset_statics();
        Ui_Manager::reset_statics();
        moveTarget::reset_statics();
        Score_Manager::reset_statics();
        confeti_effect::reset_statics();
        Motivationnal_text::reset_statics();
        bonus_ui::reset_statics();
        Ui_Animation_Manager::reset_statics();
    }

    void start(const GameStart& how = {}) {
        if (how.tutorials_seen)
            for (const char* flag : {"fret", "xamp", "kik"})
                engine::Preferences::instance().set_int(flag, 1);
        if (how.saved_level) SaveSystem::Save_Player_Levels(how.saved_level->first, how.saved_level->second);
        engine::random::seed(how.seed);
        // A fresh advert stand-in: one left by an earlier test of the process (all of a suite's
        // tests share one under node) may still be showing an advert.
        engine::sdk::set_ad_network(nullptr);
        capture = std::make_shared<engine::LogCapture>();
        engine::log::add_sink(capture);
        world = std::make_unique<engine::World>();
        app::build_game(*world, app::Options{});
        dog = &world->add_subsystem<app::Watchdog>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world->step(kFrame);
    }
    // Adding a half rounds to the nearest frame, so a quotient like 5.9999 gives 6 frames and not
    // 5.
    void run_for(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    // Runs the lines as the game's --script would: each step before a frame, a frame whenever a
    // step asks for one. A failed step fails the test and stops the script.
    void play(const std::string& text) {
        // The whole text is parsed before the first step runs, so a bad line throws before any
        // frame has passed.
        const app::ScriptCommands commands;
        app::Script script = app::parse_script_text("fingers", text, commands);
        engine::World& w = *world;
        app::ScriptContext ctx{w, *capture, [&w] { return app::make_dump(w); }, {}, {}};
        for (app::ScriptLine& line : script.lines) {
            ctx.location = line.location;
            for (;;) {
                const app::StepStatus s = line.step->tick(ctx);
                // The failure is not fatal to the caller: play() returns, and the test goes on
                // with its next statement.
                if (s == app::StepStatus::failed) {
                    ADD_FAILURE() << line.location << ": " << ctx.failure;
                    return;
                }
                // No frame follows a finished step, so steps that finish at once all act within
                // the same frame.
                if (s == app::StepStatus::done) break;
                w.step(kFrame);
            }
        }
    }

    std::string breaches() const {
        std::string all;
        for (const std::string& line : dog->breach_lines())
            all += line + "\n";
        return all;
    }

    // Usable only once the players have registered; before that at() throws.
    static Player_Controller& human() {
        return *dynamic_cast<Player_Controller*>(
            GameManager::Players_Instances.at(static_cast<size_t>(GameManager::mainPlayer)));
    }

    // Declared first and so destroyed last: the folder outlives the world and the capture.
    testsupport::TempDir dir;
    std::shared_ptr<engine::LogCapture> capture;
    std::unique_ptr<engine::World> world;
    app::Watchdog* dog = nullptr;
};

} // namespace fingers
