// The three play modes: first-play tutorials, the start of play, hits, the countdown, the bonus balls.
//
// Sections: first-play tutorials · normal mode · timed mode · bonus mode
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/Game_BonusMode_State.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_TimeMode_State.h"
#include "flow/Game_Win_State.h"
#include "flow_scene.h"

using namespace flowtest;
using engine::sdk::ProgressionStatus;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kBonusLine = "we are in the   <color=green>BONUS MODE</color>";
// The win and lose lines are counted together in the tests below: a sum of 1 proves that a match
// ended once and in one way only.
constexpr const char* kWinLine = "we are in the   <color=green>WIN STATE</color>";
constexpr const char* kLoseLine = "we are in the   <color=green>GAME OVER STATE</color>";

using ModeOf = Game_Base_State* (*)();
// The tables hold functions instead of state pointers because their rows are built before a test
// has created the states. Calling the function inside the test reads the pointer that is valid
// then.
Game_Base_State* normal_mode() {
    return GameManager::NormalMode_Game_State;
}
Game_Base_State* timed_mode() {
    return GameManager::TimeMode_Game_State;
}
Game_Base_State* bonus_mode() {
    return GameManager::BonusMode_Game_State;
}

// ---- first-play tutorials ----

struct TutorialCase {
    const char* name;
    ModeOf mode;
    // The preference key that remembers that this mode's tutorial has been shown.
    const char* flag;
    // Index into the Tutorials list of Ui_Manager; the test expects this panel alone to be open.
    size_t panel;
    const char* start_text; // at level index 2, sub-level index 1
};

void PrintTo(const TutorialCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstPlay : public FlowScene, public ::testing::WithParamInterface<TutorialCase> {};

// The first entry into a mode opens its panel and holds everything back: shooting, opponents,
// timer, overlay and the start event. Closing the panel lets play begin, and a later match of the
// mode skips the panel.
TEST_P(FirstPlay, ShowsItsPanelOnceAndPlayStartsWhenItCloses) {
    const TutorialCase& c = GetParam();
    build({.saved_level = std::pair{2, 1}, .tutorials_seen = false});
    start_up();
    Game_Base_State* mode = c.mode();
    // The three modes share one test body; these two flags select what differs between them, such
    // as the timer, the overlay and the opponents' shots.
    const bool timed = mode == GameManager::TimeMode_Game_State;
    const bool bonus = mode == GameManager::BonusMode_Game_State;
    const auto& panels = Ui_Manager::instance->Tutorials;

    play(mode);
    // Written as the panel shows, so leaving the game with it open does not show it again.
    EXPECT_EQ(engine::Preferences::instance().get_int(c.flag), 1);
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(panels[i]->active_self(), i == c.panel) << "panel " << i;
    // A full second with the panel open, so that something starting late behind it would be
    // caught.
    run_for(1.0f);
    for (int id = 0; id < 3; ++id) {
        EXPECT_FALSE(player(id).can_shoot) << id;
        EXPECT_EQ(player(id).ai_shoots, 0) << id;
    }
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_FALSE(active("timer text"));
    EXPECT_FALSE(active("bonus overlay"));

    // Closing the panel enters the mode again, this time to play. Hence three bonus lines at the
    // end: the panel, the play after it and the next match.
    Ui_Manager::instance->tutorial_Done();
    EXPECT_FALSE(panels[c.panel]->active_self());
    // The bonus round's first ball waits for its "BONUS!" banner to pass (1.4 s).
    if (bonus) {
        EXPECT_NE(player(1).can_shoot, true);
        run_for(1.5f);
    }
    EXPECT_EQ(player(1).can_shoot, true);
    for (int id : {0, 2})
        EXPECT_EQ(player(id).ai_shoots, bonus ? 0 : 1) << id;
    EXPECT_EQ(events_of(ProgressionStatus::start), Texts{c.start_text});
    EXPECT_EQ(active("timer text"), timed);
    EXPECT_EQ(active("bonus overlay"), bonus);

    // The next match of the mode plays at once.
    gm->stop_all_routines();
    GameManager::transition_To_State(GameManager::MainMenu_Game_State);
    play(mode);
    for (engine::SceneObject* panel : panels)
        EXPECT_FALSE(panel->active_self());
    // The events add up over both matches: one start each, and none for the time the panel was
    // open.
    EXPECT_EQ(events_of(ProgressionStatus::start), (Texts{c.start_text, c.start_text}));
    EXPECT_EQ(player(0).ai_shoots, bonus ? 0 : 2);
    // The bonus mode names itself on every entry, the one that shows the panel included.
    EXPECT_EQ(log->count(kBonusLine), bonus ? 3 : 0);
}

// The spacing inside the start texts differs from mode to mode and is compared exactly, so it must
// be kept as it stands.
INSTANTIATE_TEST_SUITE_P(Modes, FirstPlay,
                         ::testing::ValuesIn(std::vector<TutorialCase>{
                             {"normal", normal_mode, "fret", 0,
                              "Game Start NORMAL MODE  LEVEL  2     SUBLevel  1"},
                             {"timed", timed_mode, "xamp", 1, "Game Start TIME MODE  LEVEL  2  SUBLevel  1"},
                             {"bonus", bonus_mode, "kik", 2, "Game Start BONUS MODE   LEVEL  2  SUBLevel  1"},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- normal mode ----

struct NormalCase {
    const char* name;
    int winner;
    const char* ends_in;
    int coins_offered; // the coins left pending before the match are 7
    const char* result_text;
};

void PrintTo(const NormalCase& c, std::ostream* os) {
    *os << c.name;
}

class NormalMatch : public FlowScene, public ::testing::WithParamInterface<NormalCase> {};

// A row has five marks. Four rounds bring all three players to four without a decision, and the
// fifth hit of one player ends the match, whoever that is.
TEST_P(NormalMatch, EachHitLightsOneMarkAndTheFirstFullRowDecides) {
    const NormalCase& c = GetParam();
    build({.animator = true});
    start_up();
    // Coins left from before show how the offer is made: a human win replaces them with 20, not
    // 27, and a loss leaves the 7 alone.
    Score_Manager::Score_to_Add = 7;
    play(GameManager::NormalMode_Game_State);
    EXPECT_TRUE(scoring_panel->enabled());

    int scores[3] = {0, 0, 0};
    auto hit = [&](int id) {
        // Player_Scored returns the new score, which the caller must keep and pass in at the next
        // hit.
        scores[id] = GameManager::Current_State->Player_Scored(id, scores[id], id == GameManager::mainPlayer);
    };
    for (int round = 1; round <= 4; ++round)
        for (int id = 0; id < 3; ++id) {
            hit(id);
            ASSERT_EQ(scores[id], round);
            ASSERT_EQ(lit_marks(id), round) << "player " << id;
            // Marks light from the first one up: the hit of round 1 lights index 0, that of round
            // 4 index 3.
            EXPECT_TRUE(score_marks(id)[static_cast<size_t>(round - 1)]->enabled());
        }
    EXPECT_FALSE(GameManager::WinnerGame);

    hit(c.winner);
    EXPECT_TRUE(GameManager::WinnerGame);
    EXPECT_EQ(GameManager::Winner_Id, c.winner);
    // Another row filled in the same frame changes nothing: the first one decided.
    hit((c.winner + 1) % 3);
    EXPECT_EQ(GameManager::Winner_Id, c.winner);
    for (int id = 0; id < 3; ++id) {
        // One entry per player: the result is announced once, even though a second row was filled.
        EXPECT_EQ(player(id).end_results, std::vector<int>{c.winner}) << id;
        EXPECT_EQ(player(id).can_shoot, false) << id;
    }
    EXPECT_EQ(jingle(), c.winner == 1 ? win_jingle : game_over_jingle);

    run_for(1.4f);
    EXPECT_EQ(GameManager::Current_State, GameManager::NormalMode_Game_State);
    EXPECT_TRUE(score_marks(0)[0]->object().active_self());
    // The screen changes between 1.4 s and 1.6 s after the deciding hit. Until then the marks stay
    // up under the players' end animations.
    run_for(0.2f);
    EXPECT_STREQ(GameManager::Current_State->name(), c.ends_in);
    EXPECT_FALSE(scoring_panel->enabled());
    for (int id = 0; id < 3; ++id)
        for (engine::Image* mark : score_marks(id))
            EXPECT_FALSE(mark->object().active_self());
    EXPECT_EQ(Score_Manager::Score_to_Add, c.coins_offered);
    // The kind of event follows the winner; exactly one is expected, with the text of the row.
    const Texts results = events_of(c.winner == 1 ? ProgressionStatus::complete : ProgressionStatus::fail);
    EXPECT_EQ(results, Texts{c.result_text});

    // The next normal match starts with every mark present and blank.
    play(GameManager::NormalMode_Game_State);
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(lit_marks(id), 0);
        for (engine::Image* mark : score_marks(id))
            EXPECT_TRUE(mark->object().active_self());
    }
}

// The result texts differ in their sub-level: the human win has moved on from 0 to 1, while a loss
// stays on 0.
INSTANTIATE_TEST_SUITE_P(
    Winners, NormalMatch,
    ::testing::ValuesIn(std::vector<NormalCase>{
        // The human win has already saved the progress when the win screen reports it.
        {"human", 1, "Game_Win_State", 20, "Game WIN Game_NormalMode_State LEVEL 0 SUBLevel1"},
        {"first_opponent", 0, "Game_Lose_State", 7, "Game Over Game_NormalMode_State  LEVEL  0  SUBLevel  0"},
        {"second_opponent", 2, "Game_Lose_State", 7,
         "Game Over Game_NormalMode_State  LEVEL  0  SUBLevel  0"},
    }),
    [](const auto& p) { return std::string(p.param.name); });

// ---- timed mode ----

struct CountdownCase {
    const char* name;
    int p0, p1, p2; // goals of opponent 0, the human player, opponent 2
    // True when the human player shares the lead. Such a row returns early, so its winner, ends_in
    // and coins_offered are not read.
    bool restarts;
    int winner;
    const char* ends_in;
    int coins_offered; // the coins left pending before the match are 7
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.name;
}

class Countdown : public FlowScene, public ::testing::WithParamInterface<CountdownCase> {};

// At zero the human player wins if ahead of both opponents and loses if behind either one. If
// level with the best opponent, the countdown runs again.
TEST_P(Countdown, TheScoresDecideWhenTimeRunsOutAndASharedLeadPlaysOn) {
    const CountdownCase& c = GetParam();
    build({.max_time = 3.0f, .animator = true});
    start_up();
    Score_Manager::Score_to_Add = 7;
    play(GameManager::TimeMode_Game_State);
    // The scores are written straight to the players, because the countdown reads them there when
    // it ends. All stay below eight, so no goal ends the match early.
    player(0).score = c.p0;
    player(1).score = c.p1;
    player(2).score = c.p2;
    engine::Text& timer = *Ui_Manager::instance->timer_txt;
    EXPECT_TRUE(active("timer text"));
    EXPECT_EQ(timer.text, "3");
    run_for(0.5f);
    // The timer shows whole seconds rounded down: 2.5 s left reads "2", and 0.1 s left reads "0".
    EXPECT_EQ(timer.text, "2");
    run_for(2.4f);
    EXPECT_EQ(timer.text, "0") << "the last second shows 0";
    EXPECT_FALSE(GameManager::WinnerGame);

    if (c.restarts) {
        // The frame the run ends in starts the next one, which shows the full time again.
        bool restarted = false;
        // Twelve frames are 0.2 s, enough to get from 2.9 s past the end at 3 s. Each frame is
        // looked at because "3" shows only while the full time is left and turns to "2" right
        // after.
        for (int frame = 0; frame < 12 && !restarted; ++frame) {
            step();
            restarted = timer.text == "3";
        }
        EXPECT_TRUE(restarted);
        EXPECT_FALSE(GameManager::WinnerGame);
        EXPECT_TRUE(active("timer text"));
        EXPECT_TRUE(player(1).end_results.empty());

        // The eighth goal decides even during a restarted countdown, which then decides nothing more.
        run_for(1.0f);
        player(1).score = GameManager::Current_State->Player_Scored(1, 7, true);
        EXPECT_FALSE(active("timer text"));
        // Seven seconds would hold two more full countdowns; one still running would decide again
        // and enter the win screen a second time.
        run_for(2.0f * 3.0f + 1.0f);
        EXPECT_EQ(GameManager::Current_State, GameManager::Win_Game_State);
        EXPECT_EQ(log->count(kWinLine), 1);
        EXPECT_EQ(GameManager::Winner_Id, 1);
        // The timed mode offers 20 coins a goal: 8 goals give 160, and the 5 goals of the
        // human_ahead row give 100.
        EXPECT_EQ(Score_Manager::Score_to_Add, 160);
        return;
    }
    run_for(0.2f);
    EXPECT_TRUE(GameManager::WinnerGame);
    EXPECT_EQ(GameManager::Winner_Id, c.winner);
    EXPECT_FALSE(active("timer text"));
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(player(id).end_results, std::vector<int>{c.winner}) << id;
    EXPECT_EQ(jingle(), c.winner == 1 ? win_jingle : game_over_jingle);
    // The offer is fixed at the decision, about a second before the win screen opens.
    EXPECT_EQ(Score_Manager::Score_to_Add, c.coins_offered);

    run_for(0.8f);
    EXPECT_EQ(GameManager::Current_State, GameManager::TimeMode_Game_State);
    // The decision falls at 3 s. The mode is still on show at 3.9 s, and the end screen is up by
    // 4.2 s.
    run_for(0.3f);
    EXPECT_STREQ(GameManager::Current_State->name(), c.ends_in);
    run_for(4.0f);
    EXPECT_EQ(log->count(kWinLine) + log->count(kLoseLine), 1) << "decided once";
}

// With 5, 3 and 5 the two opponents share the lead, and the first of them, 0, is named winner.
// Only a lead shared by the human player restarts the countdown, so 1, 1 and 5 is simply a loss to
// opponent 2.
INSTANTIATE_TEST_SUITE_P(Outcomes, Countdown,
                         ::testing::ValuesIn(std::vector<CountdownCase>{
                             {"human_ahead", 3, 5, 2, false, 1, "Game_Win_State", 100},
                             {"tied_with_an_opponent", 4, 4, 1, true, -1, nullptr, 0},
                             {"behind_two_equal_opponents", 5, 3, 5, false, 0, "Game_Lose_State", 7},
                             {"behind_the_second_opponent", 2, 1, 6, false, 2, "Game_Lose_State", 7},
                             // Behind one opponent is enough to lose, whatever the other scored.
                             {"behind_the_first_opponent_only", 6, 3, 1, false, 0, "Game_Lose_State", 7},
                             {"level_with_one_behind_the_other", 1, 1, 5, false, 2, "Game_Lose_State", 7},
                             {"nobody_scored", 0, 0, 0, true, -1, nullptr, 0},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FlowScene, TheEighthTimedGoalEndsTheMatchAtOnce) {
    struct Case {
        int scorer;
        const char* ends_in;
        int coins_offered;
    };
    for (const Case& c : {Case{1, "Game_Win_State", 160}, Case{2, "Game_Lose_State", 7}}) {
        SCOPED_TRACE(c.scorer);
        // Both cases run in one test body, so the world is rebuilt and the log emptied; otherwise
        // the end lines of the first match would count in the second.
        world.restart();
        log->clear();
        build({.max_time = 3.0f, .animator = true});
        start_up();
        Score_Manager::Score_to_Add = 7;
        play(GameManager::TimeMode_Game_State);
        run_for(1.0f);

        // The seventh goal, 6 to 7, decides nothing. It only returns the new score.
        EXPECT_EQ(GameManager::Current_State->Player_Scored(c.scorer, 6, c.scorer == 1), 7);
        EXPECT_FALSE(GameManager::WinnerGame);
        EXPECT_EQ(lit_marks(c.scorer), 0) << "the timed mode lights no marks";

        player(c.scorer).score = GameManager::Current_State->Player_Scored(c.scorer, 7, c.scorer == 1);
        EXPECT_EQ(player(c.scorer).score, 8);
        EXPECT_TRUE(GameManager::WinnerGame);
        EXPECT_EQ(GameManager::Winner_Id, c.scorer);
        EXPECT_FALSE(active("timer text"));
        // The human player is offered 8 times 20, or 160 coins; when an opponent wins, the 7
        // pending coins stay as they were.
        EXPECT_EQ(Score_Manager::Score_to_Add, c.coins_offered);
        EXPECT_EQ(jingle(), c.scorer == 1 ? win_jingle : game_over_jingle);

        run_for(0.9f);
        EXPECT_EQ(GameManager::Current_State, GameManager::TimeMode_Game_State);
        // The end screen opens one second after the deciding goal: not yet at 0.9 s, but there at
        // 1.05 s.
        run_for(0.15f);
        EXPECT_STREQ(GameManager::Current_State->name(), c.ends_in);
        // The stopped countdown never runs out.
        run_for(3.0f);
        EXPECT_STREQ(GameManager::Current_State->name(), c.ends_in);
        EXPECT_EQ(log->count(kWinLine) + log->count(kLoseLine), 1);
    }
}

// ---- bonus mode ----

TEST_F(FlowScene, BonusEightBallsThenTheWinScreenWithTwentyCoinsAHit) {
    struct Case {
        std::vector<int> hit_balls; // which of the eight balls hit, from 0
        Texts shown;                // the bonus score after each hit
    };
    // The second case throws all eight balls and hits nothing. It still ends in a win, with 0
    // coins: the bonus round cannot be lost.
    for (const Case& c : {Case{{1, 4, 7}, {"20", "40", "60"}}, Case{{}, {}}}) {
        SCOPED_TRACE(c.hit_balls.size());
        world.restart();
        log->clear();
        // The events are cleared along with the log, because the end of the test compares the
        // complete events of one match.
        analytics->events.clear();
        build({.saved_level = std::pair{0, 3}, .animator = true});
        start_up();
        ASSERT_EQ(GameManager::Next_State, GameManager::BonusMode_Game_State);
        play(GameManager::BonusMode_Game_State);
        auto& bonus = *GameManager::BonusMode_Game_State;
        EXPECT_TRUE(active("bonus overlay"));
        EXPECT_EQ(bonus_ui::instance->score_bonus->text, "0");
        // Not under the intro's banner: the first throw is allowed once it has gone.
        EXPECT_NE(player(1).can_shoot, true);
        // The banner passes at 1.4 s: the throw is still barred at 1.2 s and allowed at 1.5 s.
        run_for(1.2f);
        EXPECT_NE(player(1).can_shoot, true);
        run_for(0.3f);
        EXPECT_EQ(player(1).can_shoot, true);
        for (int id : {0, 2}) {
            EXPECT_FALSE(player(id).r_GameObject()->active_self()) << "hidden for the bonus round";
            EXPECT_FALSE(player(id).can_shoot);
            EXPECT_EQ(player(id).ai_shoots, 0);
        }

        int score = 0;
        Texts shown;
        const auto& icons = bonus_ui::instance->ball_uis;
        for (int ball = 0; ball < 8; ++ball) {
            SCOPED_TRACE(ball);
            EXPECT_FALSE(gm->m_bonus_end);
            // The throw is counted before its hit is scored. After the first ball icon 7 alone is
            // black, after the eighth all of them are, and that last count sets m_bonus_end.
            GameManager::Current_State->Count_shoot();
            // The icons are used up from the last one down.
            for (int icon = 0; icon < 8; ++icon)
                EXPECT_EQ(icons[static_cast<size_t>(icon)]->color,
                          icon >= 7 - ball ? bonus_ui::instance->black : bonus_ui::instance->white);
            if (std::find(c.hit_balls.begin(), c.hit_balls.end(), ball) == c.hit_balls.end()) continue;
            // The score counts hits, while the label shows coins: hits on balls 1, 4 and 7 return
            // 1, 2 and 3 and show 20, 40 and 60.
            score = GameManager::Current_State->Player_Scored(1, score, true);
            shown.push_back(bonus_ui::instance->score_bonus->text);
            EXPECT_FALSE(GameManager::WinnerGame) << "hits never decide the bonus round";
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(gm->m_bonus_end) << "the eighth ball is out";
        // The count is back at zero once the eighth ball is out, so the next round starts with a
        // full set.
        EXPECT_EQ(bonus.shoot_count, 0);

        // The thrower resolves its last ball, hit or timed out, and ends the round.
        gm->m_bonus_end = false;
        // The test does the thrower's part here: it sets the coins from the hits, 3 times 20 being
        // 60, and then ends the round with the human player as winner.
        Score_Manager::instance->reset_ui(score * 20);
        GameManager::Current_State->End_Modes_Game(1, GameManager::Players_Instances, *gm);
        EXPECT_EQ(log->count("End mode game From Bonus Mode"), 1);
        EXPECT_TRUE(GameManager::WinnerGame);
        EXPECT_EQ(GameManager::Winner_Id, 1);
        EXPECT_FALSE(active("bonus overlay"));
        EXPECT_EQ(player(1).end_results, std::vector<int>{1});
        for (int id : {0, 2})
            EXPECT_TRUE(player(id).end_results.empty()) << "hidden players play no result";
        for (int id = 0; id < 3; ++id)
            EXPECT_EQ(player(id).can_shoot, false) << id;
        EXPECT_EQ(jingle(), win_jingle);

        run_for(0.9f);
        EXPECT_EQ(GameManager::Current_State, GameManager::BonusMode_Game_State);
        run_for(0.15f);
        EXPECT_EQ(GameManager::Current_State, GameManager::Win_Game_State);
        EXPECT_EQ(Score_Manager::Score_to_Add, 20 * static_cast<int>(c.hit_balls.size()));
        // The win closed the level: the report names the next level's first sub-level.
        EXPECT_EQ(std::pair(GameManager::m_Level_Id, GameManager::m_Sub_Level_Id), std::pair(1, 0));
        EXPECT_EQ(events_of(ProgressionStatus::complete),
                  Texts{"Game WIN Game_BonusMode_State LEVEL 1 SUBLevel0"});
    }
}

} // namespace
