// The game manager: start-up, transitions, spawning, identities, the start control and the fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/class_fields.h"
#include "flow/Game_BonusMode_State.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_ShopUi_State.h"
#include "flow/Game_TimeMode_State.h"
#include "flow/Game_Win_State.h"
#include "flow_scene.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/social.h"
#include "save/save_hooks.h"

using namespace flowtest;

namespace {

// The menu's log line, with its three spaces and colour tag. The first-start test counts it and
// compares its position with that of "enable here", so the text must match what the menu state
// writes.
constexpr const char* kMenuLine = "we are in the   <color=green>MAIN MENU STATE</color>";

// Covers a start with no save: the defaults are written, the menu comes up, and the spawn routine
// chooses the mode once three players have registered. The mode is chosen behind the menu, so
// Next_State is already set while Current_State is still the menu.
TEST_F(FlowScene, FirstStartShowsTheMenuPlacesLevelOneAndSpawnsThreePlayers) {
    build();
    start_up();

    EXPECT_EQ(log->count("enable here"), 1);
    EXPECT_EQ(log->count(kMenuLine), 1);
    // Both counts above are 1, so the two positions compared here belong to lines that exist.
    EXPECT_LT(log->find("enable here"), log->find(kMenuLine));
    EXPECT_EQ(GameManager::Current_State, GameManager::MainMenu_Game_State);
    // Previous_State names the normal mode although no match has been played; start-up leaves it
    // that way.
    EXPECT_EQ(GameManager::Previous_State, GameManager::NormalMode_Game_State);
    EXPECT_EQ(GameManager::NormalMode_Game_State->g_manager, gm);
    EXPECT_TRUE(active("main menu"));
    EXPECT_FALSE(active("normal screen"));
    EXPECT_FALSE(active("normal marks"));

    // Both default records are on disk, and nothing was loaded from them this time.
    auto levels = SaveSystem::Load_Player_Level();
    // A fatal check, because the next line dereferences the loaded record.
    ASSERT_TRUE(levels);
    EXPECT_EQ(std::pair(levels->Level_Id, levels->Sub_Level_Id), std::pair(0, 0));
    auto shop = SaveSystem::Load_Player_Shop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(std::pair(shop->Character_Skin_Id, shop->Ball_Skin_Id), std::pair(1, 1));
    EXPECT_FALSE(GameManager::p_data);
    EXPECT_FALSE(GameManager::s_data);
    EXPECT_TRUE(GameManager::Tutorial_state);
    EXPECT_EQ(GameManager::m_character_skin_id, 1);
    EXPECT_EQ(GameManager::m_Ball_skin_id, 1);

    // Object names count from 0 and the caption counts from 1: level id 0 is "Level 0" in the
    // scene and "Level : 1" on screen.
    EXPECT_EQ(gm->Level_In_Game->name(), "Level 0");
    EXPECT_EQ(gm->subLevel_In_Game->name(), "Level 0 / Sub 0");
    EXPECT_EQ(caption(), "Level : 1");
    EXPECT_EQ(marks_lit(), 0);

    // Fatal, because the loop below looks up players 0 to 2. The id is also the index into pos,
    // and id 1 is the main player.
    ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(player(id).is_MainPlayer(), id == 1);
        EXPECT_EQ(GameManager::PlayerID(&player(id)), id);
        // A player hangs under its spawn point, so the position to compare is the parent's, not
        // the player's own.
        engine::SceneObject* spawn_point = player(id).object().parent();
        ASSERT_NE(spawn_point, nullptr);
        EXPECT_EQ(spawn_point->transform().position(), gm->pos[static_cast<size_t>(id)]);
    }
    EXPECT_EQ(GameManager::Next_State, GameManager::NormalMode_Game_State);
    EXPECT_EQ(GameManager::PlayerCount, 3);
    EXPECT_NE(GameManager::canvas, nullptr);
}

// Stands in for either SDK and notes when it is initialised.
struct SdkProbe : engine::sdk::Social, engine::sdk::Analytics {
    // The vector is kept by reference. Both probes append to the same one, which lets the order
    // between the two SDKs be compared, and it has to outlive them.
    SdkProbe(std::string n, std::vector<std::string>& c) : name(std::move(n)), calls(c) {}
    void initialize() override { calls.push_back(name); }
    void progression_event(engine::sdk::ProgressionStatus, const std::string&) override {}
    std::string name;
    std::vector<std::string>& calls;
};

TEST_F(FlowScene, CreationInitialisesTheSocialSdkThenTheAnalytics) {
    std::vector<std::string> calls;
    engine::sdk::set_social(std::make_shared<SdkProbe>("social", calls));
    engine::sdk::set_analytics(std::make_shared<SdkProbe>("analytics", calls));
    // No frame is stepped after this line: adding the component is enough to initialise both SDKs
    // and to set the instance.
    scene().create_object("gm").add_component<GameManager>();
    // The probes are unplugged before the test ends, because they refer to the local vector, which
    // dies with it.
    engine::sdk::set_social(nullptr);
    engine::sdk::set_analytics(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"social", "analytics"}));
    EXPECT_NE(GameManager::instance, nullptr);
    EXPECT_EQ(GameManager::mainPlayer, 1);
}

// What the manager publishes in static fields must go when it is destroyed: the save hook, the
// port and the states. Otherwise the next scene would find pointers and a callback belonging to a
// dead object.
TEST_F(FlowScene, DestroyingTheManagerUnplugsTheSaveHookAndItsStates) {
    build();
    start_up();
    ASSERT_TRUE(save::SaveHooks::current_level);
    GameManager::m_Level_Id = 4;
    GameManager::m_Sub_Level_Id = 2;
    // The ids were changed after start-up, so a result of (4, 2) shows that the hook reads them
    // when it is called instead of keeping the values it was set up with.
    EXPECT_EQ(save::SaveHooks::current_level(), std::pair(4, 2));

    EXPECT_EQ(Match_Port::current(), static_cast<Match_Port*>(gm));

    scene().destroy(gm->object());
    // After this frame gm must not be used any more; the checks below read only static fields.
    step();
    EXPECT_FALSE(save::SaveHooks::current_level);
    EXPECT_EQ(GameManager::instance, nullptr);
    EXPECT_EQ(Match_Port::current(), nullptr) << "the port holds no manager of its own";
    EXPECT_EQ(GameManager::Current_State, nullptr);
    EXPECT_EQ(GameManager::MainMenu_Game_State, nullptr);
}

// The spawn points are placed first, then the routine waits for registrations. Without players in
// them it stays waiting, so the test can add the three one at a time and see which one lets it go
// on.
TEST_F(FlowScene, SpawnWaitsForThreeRegistrationsBeforeChoosingTheMode) {
    build({.spawn_players = false});
    step(5);
    EXPECT_EQ(GameManager::Next_State, nullptr);

    std::vector<engine::SceneObject*> spawned;
    for (engine::SceneObject* root : scene().roots())
        if (root->name() == "spawn point") spawned.push_back(root);
    ASSERT_EQ(spawned.size(), 3u);
    // Comparing by index relies on the scene listing its roots in the order the points were
    // created.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spawned[i]->transform().position(), gm->pos[i]);
        EXPECT_EQ(spawned[i]->transform().rotation(), engine::quat::identity);
    }

    scene().create_object("p0").add_component<StandInPlayer>(false);
    scene().create_object("p1").add_component<StandInPlayer>(true);
    // Thirty frames are half a second, far below the five seconds after which the routine gives
    // up, so a null Next_State here means it is still waiting.
    step(30);
    EXPECT_EQ(GameManager::Next_State, nullptr) << "two players are not enough";

    scene().create_object("p2").add_component<StandInPlayer>(false);
    step();
    EXPECT_EQ(GameManager::Next_State, GameManager::NormalMode_Game_State);
}

// The wait has a limit of five seconds: nothing is logged at 4.9 s, and at 5.1 s there is one
// message, which reports how many players did register. The mode stays unchosen, so the start
// control has nothing to begin.
TEST_F(FlowScene, ASpawnThatNeverRegistersThreePlayersGivesUpWithAMessage) {
    build({.spawn_players = false});
    scene().create_object("p0").add_component<StandInPlayer>(false);
    run_for(4.9f);
    EXPECT_FALSE(log->contains("the match cannot start"));
    run_for(0.2f);
    EXPECT_EQ(log->count("the match cannot start: 1 of the 3 players registered"), 1);
    EXPECT_EQ(GameManager::Next_State, nullptr);
    EXPECT_EQ(world->routines().count(gm), 0u) << "the spawn routine has ended";
    gm->Button_Start();
    // Half a second is well past the tenth of a second between a press and the match, so a start
    // that was merely delayed would show here.
    run_for(0.5f);
    EXPECT_EQ(GameManager::Current_State, GameManager::MainMenu_Game_State) << "no match to start";
}

TEST_F(FlowScene, EnteringTheBonusRoundClearsTheLastOnesEnd) {
    // Sub-level 3 is a bonus round, so loading this save makes the spawn routine choose the bonus
    // mode.
    build({.saved_level = std::pair{0, 3}});
    start_up();
    ASSERT_EQ(GameManager::Next_State, GameManager::BonusMode_Game_State);
    // A flag still set from the previous round would mark the new one as over before its first
    // ball; entering the state has to clear it.
    gm->m_bonus_end = true;
    play(GameManager::BonusMode_Game_State);
    EXPECT_FALSE(gm->m_bonus_end);
}

// Records the three calls of a transition.
class ProbeState : public Game_Base_State {
public:
    ProbeState(std::string n, std::vector<std::string>& calls) : name_(std::move(n)), calls_(calls) {}
    // The pointer refers to the probe's own string and is valid only while the probe lives.
    const char* name() const override { return name_.c_str(); }
    // Entries have the form "A.EnterState". Two probes writing to one vector show the order of
    // calls across the old state and the new one.
    void EnterState() override { calls_.push_back(name_ + ".EnterState"); }
    void Disable_UI() override { calls_.push_back(name_ + ".Disable_UI"); }
    void enable_UI() override { calls_.push_back(name_ + ".enable_UI"); }

private:
    std::string name_;
    std::vector<std::string>& calls_;
};

// The folders below the flow see the state on show as a screen: each screen is on show exactly
// while its own state is, the three modes are the match, and a screen asked to leave takes no
// presses.
TEST_F(FlowScene, ThePortNamesTheScreenOfTheStateOnShow) {
    build();
    start_up();
    using Screen = Match_Port::Screen;
    const struct {
        const char* what;
        Screen screen;
        Game_Base_State* state;
        bool match;
    } rows[] = {
        {"menu", Screen::menu, GameManager::MainMenu_Game_State, false},
        {"normal", Screen::normal, GameManager::NormalMode_Game_State, true},
        {"timed", Screen::timed, GameManager::TimeMode_Game_State, true},
        {"bonus", Screen::bonus, GameManager::BonusMode_Game_State, true},
        {"win", Screen::win, GameManager::Win_Game_State, false},
        {"lose", Screen::lose, GameManager::Lose_Game_State, false},
        {"shop", Screen::shop, GameManager::ShopUi_Game_State, false},
    };
    const Match_Port* port = Match_Port::current();
    ASSERT_EQ(port, static_cast<Match_Port*>(gm));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GameManager::Current_State = row.state; // no transition: nothing of the state runs
        for (const auto& other : rows)
            EXPECT_EQ(port->showing(other.screen), &other == &row) << other.what;
        EXPECT_EQ(port->in_match(), row.match);
        EXPECT_TRUE(port->on_show(row.screen));
        // Leaving changes the answer of on_show but not the current state: the screen still
        // belongs to its state while the fade runs, yet takes no presses.
        GameManager::Screen_Leaving = GameManager::Leaving::fade;
        EXPECT_FALSE(port->on_show(row.screen));
        GameManager::Screen_Leaving = GameManager::Leaving::none;
    }
    // The loop ends with the shop as current state although it was never entered. The menu is the
    // state that start-up really entered.
    GameManager::Current_State = GameManager::MainMenu_Game_State;
}

// Needs no scene: the transition works on static fields and calls the states directly. The old
// screen goes off before the new one comes on, and EnterState runs last, when its own screen is
// already up.
TEST(Transition, OldScreenOffThenNewScreenOnThenEnter) {
    std::vector<std::string> calls;
    ProbeState a("A", calls), b("B", calls);
    content::reset_class_fields();
    GameManager::Current_State = &a;

    GameManager::transition_To_State(&b);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Disable_UI", "B.enable_UI", "B.EnterState"}));
    EXPECT_EQ(GameManager::Previous_State, &a);
    EXPECT_EQ(GameManager::Current_State, &b);

    // Nothing stops a state from being entered again over itself.
    calls.clear();
    GameManager::transition_To_State(&b);
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Disable_UI", "B.enable_UI", "B.EnterState"}));
    EXPECT_EQ(GameManager::Previous_State, &b);
    // The static fields still point at the local probes a and b, so they are reset before those go
    // out of scope.
    content::reset_class_fields();
}

TEST_F(FlowScene, UniqueIdHandsOutFourDifferentIdentitiesThenTopsThePoolUp) {
    // The manager is created but never started: drawing needs only its catalogue.
    GameManager& manager = scene().create_object("gm").add_component<GameManager>();
    // Twenty seeds, so that the result does not hang on one lucky sequence of draws.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        engine::random::seed(seed);
        // Both lists are cleared for each seed; otherwise the pool would start with the five left
        // from the last round and the catalogue would grow by five.
        manager.m_player_Object.clear();
        manager.m_player_Object_static.clear();
        for (const char* n : {"A", "B", "C", "D", "E"})
            manager.m_player_Object_static.push_back({n, 0, {}, {}});

        std::set<std::string> first_four;
        std::vector<size_t> pool_sizes;
        for (int draw = 0; draw < 4; ++draw) {
            // A draw removes its identity from the pool. The first one finds the pool empty, fills
            // it with the five of the catalogue and leaves 4; the next three leave 3, 2 and 1.
            first_four.insert(manager.Unique_id().Player_name);
            pool_sizes.push_back(manager.m_player_Object.size());
        }
        EXPECT_EQ(first_four.size(), 4u);
        ASSERT_EQ(manager.m_player_Object.size(), 1u);
        const std::string left_over = manager.m_player_Object[0].Player_name;

        // The pool of one is topped up to six before the fifth draw, so the left-over is in it twice.
        const std::string fifth = manager.Unique_id().Player_name;
        pool_sizes.push_back(manager.m_player_Object.size());
        EXPECT_EQ(pool_sizes, (std::vector<size_t>{4, 3, 2, 1, 5}));
        const auto in_pool =
            std::count_if(manager.m_player_Object.begin(), manager.m_player_Object.end(),
                          [&](const Player_OBject& p) { return p.Player_name == left_over; });
        // The fifth draw may itself take one of the two copies. Then one is left in the pool and
        // the 1 added here brings the sum back to 2; otherwise both are still in the pool.
        EXPECT_EQ(in_pool + (fifth == left_over ? 1 : 0), 2);
    }
}

TEST_F(FlowScene, StartControlActsOnlyInTheMainMenu) {
    build();
    start_up();
    for (Game_Base_State* other : std::vector<Game_Base_State*>{
             GameManager::Win_Game_State, GameManager::Lose_Game_State, GameManager::ShopUi_Game_State}) {
        SCOPED_TRACE(other->name());
        GameManager::transition_To_State(other);
        // Set as a marker: a start that went through would clear it, as the menu part below shows.
        GameManager::WinnerGame = true;
        gm->Button_Start();
        run_for(0.5f);
        EXPECT_EQ(GameManager::Current_State, other);
        EXPECT_TRUE(GameManager::WinnerGame);
        EXPECT_EQ(player(1).ball_resets, 0);
    }

    GameManager::transition_To_State(GameManager::MainMenu_Game_State);
    GameManager::Winner_Id = 2;
    gm->Button_Start();
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(player(id).ball_resets, 1) << "every ball is reset at once";
    EXPECT_EQ(GameManager::Current_State, GameManager::MainMenu_Game_State);
    // The press resets the balls, but the old result stays until the match really begins, six
    // frames later.
    EXPECT_TRUE(GameManager::WinnerGame);

    // The match begins a tenth of a second (six frames) after the press.
    step(5);
    EXPECT_EQ(GameManager::Current_State, GameManager::MainMenu_Game_State);
    step(1);
    EXPECT_EQ(GameManager::Current_State, GameManager::NormalMode_Game_State);
    EXPECT_EQ(GameManager::Previous_State, GameManager::MainMenu_Game_State);
    EXPECT_FALSE(GameManager::WinnerGame);
    EXPECT_EQ(GameManager::Winner_Id, -1);
    EXPECT_FALSE(active("main menu"));
    EXPECT_TRUE(active("normal screen"));
}

TEST_F(FlowScene, StartAfterAWinThroughTheShopPlaysTheSubLevelWon) {
    build();
    start_up();
    // Win, open the shop from the win screen, close it: no fade has placed the next sub-level.
    GameManager::transition_To_State(GameManager::Win_Game_State);
    GameManager::Save_Progression();
    gm->Data_Player();
    GameManager::transition_To_State(GameManager::ShopUi_Game_State);
    GameManager::transition_To_State(GameManager::MainMenu_Game_State);
    // The win was saved, so the ids have moved on to sub-level 1, but the mode chosen is still
    // that of sub-level 0. The start has to place the pending sub-level and choose its mode,
    // timed, before entering it.
    ASSERT_EQ(GameManager::Next_State, GameManager::NormalMode_Game_State);

    gm->Button_Start();
    run_for(0.15f);
    EXPECT_EQ(GameManager::Current_State, GameManager::TimeMode_Game_State);
    EXPECT_EQ(gm->subLevel_In_Game->name(), "Level 0 / Sub 1");
    EXPECT_FALSE(gm->Change_SubLevel);

    // With nothing pending the start keeps the mode already chosen.
    GameManager::transition_To_State(GameManager::MainMenu_Game_State);
    // Sub-level 1 would give the timed mode. Forcing the bonus mode shows that a start with
    // nothing pending does not choose again.
    GameManager::Next_State = GameManager::BonusMode_Game_State;
    gm->Button_Start();
    run_for(0.15f);
    EXPECT_EQ(GameManager::Current_State, GameManager::BonusMode_Game_State);
    EXPECT_EQ(gm->subLevel_In_Game->name(), "Level 0 / Sub 1");
}

TEST_F(FlowScene, ControlsPressedBeforeTheFirstFrameDoNothing) {
    build();
    gm->Button_Start();
    gm->Button_Replay();
    gm->Button_Home();
    start_up();
    EXPECT_EQ(GameManager::Current_State, GameManager::MainMenu_Game_State);
}

struct FadeCase {
    const char* name;
    bool home;
    int sub_level;
    // A name instead of a pointer, because the table is built before a test has created the
    // states.
    const char* ends_in;
    std::vector<int> resets; // Player_Reset calls per player id
    // Counted in payments of the 20 pending coins: 1 means paid once, and a double payment would
    // read as 2.
    int added_home_coins;
};

void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class Fading : public FlowScene, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Fading, CoversTheScreenWhileTheNextMatchOrTheMenuIsPrepared) {
    const FadeCase& c = GetParam();
    build();
    start_up();
    // The coins of the match won are pending; only the way home pays them.
    Score_Manager::Score_to_Add = 20;
    // Taken before the fade, so home_coins measures only what the fade pays: a balance 20 higher
    // gives 1.
    const int balance = Score_Manager::Actual_Score;
    auto home_coins = [&] { return (Score_Manager::Actual_Score - balance) / 20; };
    GameManager::transition_To_State(GameManager::Win_Game_State);
    GameManager::WinnerGame = true;
    GameManager::Winner_Id = 1;
    GameManager::m_Sub_Level_Id = c.sub_level;

    if (c.home)
        gm->Button_Home();
    else
        gm->Button_Replay();
    // The result is cleared at the press itself, while the win screen is still showing.
    EXPECT_FALSE(GameManager::WinnerGame);
    EXPECT_EQ(GameManager::Winner_Id, -1);
    EXPECT_TRUE(fading->object().active_self());

    run_for(0.25f);
    EXPECT_GT(fading->color.a, 0.0f);
    EXPECT_LT(fading->color.a, 1.0f);
    EXPECT_EQ(GameManager::Current_State, GameManager::Win_Game_State)
        << "nothing changes before the screen is covered";

    // Now 0.55 s after the press: the cover is opaque, and the state change, the player resets and
    // the payment have all happened behind it.
    run_for(0.3f);
    EXPECT_EQ(fading->color.a, 1.0f);
    EXPECT_STREQ(GameManager::Current_State->name(), c.ends_in);
    EXPECT_EQ(home_coins(), c.added_home_coins);
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(player(id).player_resets, c.resets[static_cast<size_t>(id)]) << id;

    run_for(1.0f);
    EXPECT_EQ(fading->color.a, 0.0f);
    EXPECT_FALSE(fading->object().active_self());
    // Checked again after the cover has gone, so a second payment during the fade-out would be
    // noticed.
    EXPECT_EQ(home_coins(), c.added_home_coins);
}

// The last argument names each test after its row. Google Test accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    HomeAndReplay, Fading,
    ::testing::ValuesIn(std::vector<FadeCase>{
        {"replay", false, 0, "Game_NormalMode_State", {1, 1, 1}, 0},
        {"home", true, 0, "Game_MainMenu_State", {1, 1, 1}, 1},
        {"replay_timed", false, 1, "Game_TimeMode_State", {1, 1, 1}, 0},
        // The bonus round hides the opponents under the fade, and hidden players keep their state.
        {"replay_bonus", false, 3, "Game_BonusMode_State", {0, 1, 0}, 0},
        {"home_from_bonus", true, 3, "Game_MainMenu_State", {0, 1, 0}, 1},
    }),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
