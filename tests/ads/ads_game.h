// The real game scene with a fresh advertising stand-in, in a temporary data folder, for the advert tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ads/Ads_Controller.h"
#include "app/game_setup.h"
#include "content/class_fields.h"
#include "flow/GameManager.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_Win_State.h"
#include "flow/World_Level_Controller.h"
#include "hazards/moveTarget.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/scene.h"
#include "platform/sdk/test_ad_network.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "save/SaveSystem.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/bonus_ui.h"
#include "score/confeti_effect.h"
#include "support/Object_Pooling.h"
#include "support/temp_dir.h"
#include "ui/Tutorials_Controller.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"

namespace adstest {

inline void reset_game_statics() {
    content::reset_class_fields();
}

inline engine::SceneObject* find_any(engine::Scene& scene, const std::string& name) {
    const engine::SceneObject* found = nullptr;
    for (engine::SceneObject* root : scene.roots()) {
        root->visit_children_first(true, [&](const engine::SceneObject& o) {
            if (o.name() == name) found = &o;
            return found == nullptr;
        });
        if (found) break;
    }
    return const_cast<engine::SceneObject*>(found);
}

// Tests build the game once or twice (a second start in the same data folder) with `start()`.
class AdsGame : public ::testing::Test {
protected:
    AdsGame() {
        engine::data_folder::set(data.str());
        engine::log::set_console(false);
        engine::log::add_sink(log);
        reset_game_statics();
    }
    ~AdsGame() override {
        if (network) network->wait_for_events();
        world.reset();
        reset_game_statics();
        engine::sdk::set_ad_network(nullptr);
        engine::log::remove_sink(log);
        engine::log::set_console(true);
        engine::data_folder::set("");
    }

    // A fresh start of the game on the data folder as it stands, with a fresh network.
    void start(engine::sdk::AdNetworkSettings settings = {}) {
        world.reset();
        reset_game_statics();
        network = std::make_shared<engine::sdk::TestAdNetwork>(settings);
        engine::sdk::set_ad_network(network);
        engine::random::seed(3);
        world = std::make_unique<engine::World>();
        app::build_game(*world, app::Options{});
        run_for(0.5f);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world->step(1.0f / 60);
            // Events raised on the network's thread are in by now, unless the test lets that
            // thread run alongside the frames.
            if (wait_for_events) network->wait_for_events();
        }
    }
    // Frames, with a moment between them for the network's thread, until `done` holds.
    template <class Done> bool run_until(Done done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    void run_for(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    Ads_Controller& ads() { return *Ads_Controller::instance; }
    engine::SceneObject& object(const std::string& name) {
        engine::SceneObject* o = find_any(world->scene(), name);
        if (!o) ADD_FAILURE() << "no object named " << name;
        return *o;
    }
    engine::Button& button(const std::string& name) { return *object(name).get_component<engine::Button>(); }
    bool active(const std::string& name) { return object(name).active_in_hierarchy(); }

    // The consent question answered, then the adverts loaded.
    void answer(int choice) {
        button(choice ? "Button_Consent_Yes" : "Button_Consent_No").click();
        run_for(1.0f);
    }
    void store_consent(int granted) {
        std::optional<Gdpr_Data> record;
        ASSERT_TRUE(SaveSystem::Save_GDPR(granted, record));
    }
    int requests_of(engine::sdk::AdFormat format) {
        int n = 0;
        for (const auto& r : network->requests())
            n += r.format == format ? 1 : 0;
        return n;
    }
    std::optional<int> stored_consent() {
        const auto record = SaveSystem::Load_Gdpr_data();
        return record ? std::optional<int>(record->Granted) : std::nullopt;
    }
    int stored_coins() {
        const auto record = SaveSystem::Load_Currency_Count();
        return record ? record->Currency_Count : -1;
    }

    // The win screen of a won match offering `coins`, as the modes leave it.
    void win_offering(int coins) {
        Score_Manager::instance->reset_ui(coins);
        GameManager::transition_To_State(GameManager::Win_Game_State);
        run_for(1.0f);
    }

    testsupport::TempDir data;
    std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
    std::shared_ptr<engine::sdk::TestAdNetwork> network;
    std::unique_ptr<engine::World> world;
    bool wait_for_events = true;
};

} // namespace adstest
