// How often throws land in the real game's targets: a throw aimed straight at the target, and the
// opponents' first throws, on every sub-level. Off by default (it plays a few minutes of game time);
// run it with --gtest_also_run_disabled_tests --gtest_filter='HitRates.*'. TOSSBALL_HIT_RATE_THROWS
// sets the throws per sub-level and player (default 40).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/options.h"
#include "content/class_fields.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "hazards/moveTarget.h"
#include "hazards/obstacles_Controller.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collision.h"
#include "platform/scene/scene_object.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/confeti_effect.h"
#include "support/temp_dir.h"
#include "ui/Ui_Manager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kThrowFrames = 200; // past the 3 s after which a throw counts as missed
constexpr int kBonusSubLevel = 3; // the opponents sit the bonus out

void reset_game_statics() {
    content::reset_class_fields();
}

int throws_per_sub_level() {
    const char* env = std::getenv("TOSSBALL_HIT_RATE_THROWS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 40;
}

// What each ball first touches in a throw.
struct BallProbe : Component {
    std::string first;
    void on_collision_enter(const Collision& c) override {
        if (first.empty()) first = c.object().name();
    }
};

struct Tally {
    int hits = 0;
    int throws = 0;
    double rate() const { return throws ? double(hits) / throws : 0.0; }
};

} // namespace

TEST(HitRates, DISABLED_StraightThrowsAndOpponentsFirstThrows) {
    testsupport::TempDir dir;
    data_folder::set(dir.str());
    log::set_console(false);
    reset_game_statics();
    random::seed(2024);
    const int throws = throws_per_sub_level();
    {
        World world;
        app::build_game(world, app::Options{});
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i)
                world.step(kFrame);
        };
        frames(90);
        ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
        std::vector<Player_Controller*> players;
        std::vector<BallProbe*> probes;
        // A throw has hit when its ball entered the volume named "Target".
        std::vector<bool> entered(3, false);
        for (int id = 0; id < 3; ++id) {
            players.push_back(dynamic_cast<Player_Controller*>(GameManager::Players_Instances[size_t(id)]));
            ASSERT_NE(players.back(), nullptr);
            probes.push_back(&players.back()->Parabola_ctr->object().add_component<BallProbe>());
            players.back()->Parabola_ctr->oncollision.add(&entered, [&entered, id](std::string name) {
                if (name == "Target") entered[size_t(id)] = true;
            });
        }
        GameManager& manager = *GameManager::instance;
        const int levels = int(manager.level_Config.size());

        // Sub-levels are told apart by their target: standing still, or carried by a slider.
        Tally straight[2], opponents[2];
        for (int level = 0; level < levels; ++level) {
            const int subs = int(manager.level_Config[size_t(level)].m_sub_level.size());
            for (int sub = 0; sub < subs; ++sub) {
                manager.Change_Level = level != GameManager::m_Level_Id;
                manager.Change_SubLevel = true;
                GameManager::m_Level_Id = level;
                GameManager::m_Sub_Level_Id = sub;
                manager.change_Level_SubLevel();
                frames(70); // the scenery it replaces goes a second later
                Tally here_straight, here_opponents;
                // What the straight aim met, then what the ball touched first, when it missed.
                std::map<std::string, int> straight_misses;
                // One player throws at a time, from where a match starts, the others standing by:
                // three balls flying at once would knock each other out of their paths.
                auto first_throw = [&](int id) -> bool {
                    for (Player_Controller* p : players)
                        p->Player_Reset();
                    frames(2);
                    entered.assign(3, false);
                    for (BallProbe* b : probes)
                        b->first.clear();
                    Player_Controller& p = *players[size_t(id)];
                    if (!p.target) {
                        ADD_FAILURE() << "no target found";
                        return false;
                    }
                    if (p.is_MainPlayer()) {
                        Vec3 aim = p.target->transform().position() - p.transform().position();
                        aim.y = 0.0f; // a swipe aims on the ground plane
                        p.m_targetrotation = aim;
                    }
                    p.testUniformShoot();
                    for (int f = 0; f < kThrowFrames && !entered[size_t(id)]; ++f)
                        world.step(kFrame);
                    return entered[size_t(id)];
                };
                bool moving = false;
                for (int t = 0; t < throws; ++t) {
                    Player_Controller& human = *players[size_t(GameManager::mainPlayer)];
                    ++here_straight.throws;
                    if (first_throw(GameManager::mainPlayer)) {
                        ++here_straight.hits;
                    } else {
                        const std::string met = human.hit ? human.hit->object().name() : "nothing";
                        const std::string touched = probes[1]->first.empty() ? "nothing" : probes[1]->first;
                        ++straight_misses["aim met " + met + ", ball touched " + touched];
                    }
                    moving = human.target && human.target->get_component<obstacles_Controller>();
                    for (int id : {0, 2}) {
                        ++here_opponents.throws;
                        here_opponents.hits += first_throw(id) ? 1 : 0;
                    }
                }
                std::printf(
                    "level %d sub-level %d (%s target): straight %d/%d, opponents' first throws %d/%d "
                    "(%.0f%%)\n",
                    level + 1, sub + 1, moving ? "sliding" : "still", here_straight.hits,
                    here_straight.throws, here_opponents.hits, here_opponents.throws,
                    100.0 * here_opponents.rate());
                for (const auto& [why, count] : straight_misses)
                    std::printf("  straight misses, %s: %d\n", why.c_str(), count);
                EXPECT_EQ(here_straight.hits, here_straight.throws)
                    << "a throw aimed straight at the target hits it, level " << level + 1 << " sub-level "
                    << sub + 1;
                straight[moving].hits += here_straight.hits;
                straight[moving].throws += here_straight.throws;
                if (sub == kBonusSubLevel) continue;
                opponents[moving].hits += here_opponents.hits;
                opponents[moving].throws += here_opponents.throws;
            }
        }
        const Tally all{opponents[0].hits + opponents[1].hits, opponents[0].throws + opponents[1].throws};
        for (int moving : {0, 1})
            std::printf(
                "%s targets: straight %d/%d, opponents' first throws where they play %d/%d (%.1f%%)\n",
                moving ? "sliding" : "still", straight[moving].hits, straight[moving].throws,
                opponents[moving].hits, opponents[moving].throws, 100.0 * opponents[moving].rate());
        std::printf("opponents' first throws where they play, all: %d/%d (%.1f%%)\n", all.hits, all.throws,
                    100.0 * all.rate());
        EXPECT_GT(all.rate(), 0.35) << "roughly half";
        EXPECT_LT(all.rate(), 0.65) << "roughly half";
    }
    reset_game_statics();
    log::set_console(true);
    data_folder::set("");
}
