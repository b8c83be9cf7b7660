// The UI manager: the name field, the shop's openings, pages and reward buttons, the score marks, quitting.
#include <string>

#include "flow/Game_BonusMode_State.h"
#include "flow/Game_Lose_State.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_ShopUi_State.h"
#include "flow/Game_TimeMode_State.h"
#include "flow/Game_Win_State.h"
#include "save/SaveSystem.h"
#include "ui_scene.h"

using namespace engine;
using uitest::UiScene;

namespace {

const std::string kWaiting = "SHOP     waiting For reward ads to be loaded thank you";

class UiManager : public UiScene {
protected:
    bool reward_buttons_shown() {
        const bool first = ui->Reward_shop_Button[0]->active_self();
        EXPECT_EQ(first, ui->Reward_shop_Button[1]->active_self()) << "the two reward buttons go together";
        return first;
    }
    // What the shop shows of its ball page, checked together.
    void expect_ball_page() {
        EXPECT_EQ(rig->current_camera, rig->ShopBall);
        EXPECT_EQ(rig->ShopBall->look_at.get(), &gm->LA_ball_shop->object());
        EXPECT_EQ(rig->ShopBall->follow.get(), &gm->LA_ball_shop->object());
        EXPECT_TRUE(get("Balls_Page").active_self());
        EXPECT_FALSE(get("Clothes_Page").active_self());
        EXPECT_FALSE(ui->balls_Button->interactable());
        EXPECT_TRUE(ui->Clothes_Button->interactable());
    }
    void expect_ball_on_show() {
        EXPECT_EQ(ball().local_position(), (Vec3{0.0f, 0.4f, 0.0f}));
        EXPECT_EQ(ball().local_rotation(), quat::identity);
        EXPECT_FALSE(ball().object().get_component<Rigidbody>()->use_gravity());
        EXPECT_TRUE(ball().object().active_self());
    }
    void expect_closed_to_main_menu() {
        EXPECT_FALSE(ui->isShop);
        EXPECT_EQ(GameManager::Current_State, GameManager::MainMenu_Game_State);
        EXPECT_EQ(rig->current_camera, rig->Game);
        EXPECT_EQ(rig->Game->follow.get(), GameManager::player_for_shop->headTarget);
        EXPECT_EQ(rig->Game->look_at.get(), nullptr);
        EXPECT_EQ(ball().local_position(), (Vec3{0.0f, -2.0f, 0.0f}));
        EXPECT_FALSE(get("Balls_Page").active_self());
        EXPECT_FALSE(get("Clothes_Page").active_self());
        EXPECT_FALSE(ui->balls_Button->interactable());
        EXPECT_TRUE(ui->Clothes_Button->interactable());
        EXPECT_FALSE(reward_buttons_shown());
    }
};

} // namespace

TEST_F(UiManager, TheNameFieldShowsTheStoredNameOrYourNameAndStoresWhatIsTyped) {
    struct Start {
        const char* typed; // into the field during this run; null: nothing
        const char* shown; // at the start of this run
    };
    // The name is outside input: markup in it is kept and shown as plain characters.
    const Start runs[] = {{"Ana", "Your Name"},
                          {"<color=red>Bo</color>", "Ana"},
                          {"", "<color=red>Bo</color>"},
                          {nullptr, "Your Name"}};
    for (const Start& run : runs) {
        SCOPED_TRACE(run.shown);
        build();
        step();
        EXPECT_EQ(Ui_Manager::instance, ui);
        EXPECT_EQ(ui->yourName->text(), run.shown);
        EXPECT_EQ(ui->yourName->text_component->text, run.shown);
        if (!run.typed) continue;
        ui->yourName->set_text(run.typed);
        EXPECT_EQ(Preferences::instance().get_string("Name"), std::optional<std::string>(run.typed));
    }
}

TEST_F(UiManager, OpeningTheShopFromTheMainMenuHidesTheOpponentsShowsTheBallAndWaitsForAnAdvert) {
    start_up();
    run_for(1.0f);
    log->clear();
    ui->Shop_MainMenu_UI(1);

    EXPECT_TRUE(ui->isShop);
    EXPECT_EQ(GameManager::Current_State, GameManager::ShopUi_Game_State);
    EXPECT_FALSE(opponent(0).active_self());
    EXPECT_FALSE(opponent(2).active_self());
    EXPECT_EQ(ui->shop_Parent->transform().local_position(), (Vec3{0.0f, 25.0f, 0.0f}));
    expect_ball_on_show();
    expect_ball_page();

    // No advert yet: the line at once and every 3 s, the buttons hidden; then one loads.
    EXPECT_EQ(log_count(kWaiting), 1);
    run_for(6.1f);
    EXPECT_EQ(log_count(kWaiting), 3);
    EXPECT_FALSE(reward_buttons_shown());
    EXPECT_TRUE(active("Shop_Ui"));
    EXPECT_FALSE(active("MainMenu"));
    Ui_Manager::rewarded_ad_loaded = [] { return true; };
    run_for(3.0f);
    EXPECT_TRUE(reward_buttons_shown());
    run_for(6.0f);
    EXPECT_EQ(log_count(kWaiting), 3) << "the wait ends once the advert is found";

    // Closing hides the buttons although the advert is loaded, and brings everybody back.
    ui->Shop_MainMenu_UI(0);
    expect_closed_to_main_menu();
    EXPECT_TRUE(opponent(0).active_self());
    EXPECT_TRUE(opponent(2).active_self());
    run_for(1.0f);
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("Shop_Ui"));
}

TEST_F(UiManager, ClosingTheShopStopsTheWaitAndAnAdvertLoadedAtOpeningShowsTheButtonsAtOnce) {
    start_up();
    ui->Shop_MainMenu_UI(1);
    ui->Shop_MainMenu_UI(0);
    log->clear();
    run_for(7.0f);
    EXPECT_EQ(log_count(kWaiting), 0) << "the wait stops with the shop";

    Ui_Manager::rewarded_ad_loaded = [] { return true; };
    ui->Shop_MainMenu_UI(1);
    EXPECT_TRUE(reward_buttons_shown());
    EXPECT_EQ(log_count(kWaiting), 0);
    ui->Shop_MainMenu_UI(0);
    EXPECT_FALSE(reward_buttons_shown());
}

TEST_F(UiManager, ThePageButtonsSwapTheViewThePageAndWhichButtonCanBePressed) {
    start_up();
    ui->Shop_MainMenu_UI(1);
    EXPECT_FALSE(ui->balls_Button->click()) << "the page on screen has its button greyed out";
    expect_ball_page();

    ASSERT_TRUE(ui->Clothes_Button->click());
    EXPECT_EQ(rig->current_camera, rig->ShopCharacter);
    EXPECT_EQ(rig->ShopCharacter->look_at.get(), &gm->LA_character_shop->object());
    EXPECT_EQ(rig->ShopCharacter->follow.get(), &gm->hd_character_shop->object());
    EXPECT_FALSE(get("Balls_Page").active_self());
    EXPECT_TRUE(get("Clothes_Page").active_self());
    EXPECT_TRUE(ui->balls_Button->interactable());
    EXPECT_FALSE(ui->Clothes_Button->interactable());
    EXPECT_FALSE(ui->Clothes_Button->click());

    ASSERT_TRUE(ui->balls_Button->click());
    expect_ball_page();

    // Closing on the outfit page, then opening again, starts on the ball page.
    ui->Clothes_Button->click();
    ui->Shop_MainMenu_UI(0);
    expect_closed_to_main_menu();
    ui->Shop_MainMenu_UI(1);
    expect_ball_page();
}

// The win screen's pending coins are paid before the shop opens (the way back leads home, past
// no collect button); the lose screen has none to pay. Neither path waits for an advert or
// touches the reward buttons, and the UI manager leaves hiding the opponents to the result state.
TEST_F(UiManager, OpeningTheShopFromAResultScreenPaysThePendingCoinsOfAWinOnly) {
    struct Case {
        const char* screen;
        bool win;
        int balance_after;
        bool opponents_after; // the lose screen's preparation hides them, the win screen's does not
    };
    const Case cases[] = {{"win", true, 120, true}, {"lose", false, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        start_up();
        SaveSystem::Save_Player_Levels(0, 1); // as a win of the first sub-level saves it
        Score_Manager::Actual_Score = 100;
        Score_Manager::instance->reset_ui(20);
        GameManager::transition_To_State(c.win ? static_cast<Game_Base_State*>(GameManager::Win_Game_State)
                                               : GameManager::Lose_Game_State);
        run_for(1.0f);
        // An advert is loaded: the shop shows its FREE COINS whichever way it was opened.
        Ui_Manager::rewarded_ad_loaded = [] { return true; };
        ui->Reward_shop_Button[0]->set_active(false);
        ui->Reward_shop_Button[1]->set_active(false);
        log->clear();

        ui->Shop_GameOver_ui();
        EXPECT_TRUE(ui->isShop);
        EXPECT_EQ(GameManager::Current_State, GameManager::ShopUi_Game_State);
        EXPECT_EQ(Score_Manager::Actual_Score, c.balance_after);
        EXPECT_EQ(Score_Manager::Score_to_Add, c.win ? 0 : 20);
        if (c.win) {
            auto saved = SaveSystem::Load_Currency_Count();
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->Currency_Count, 120);
        }
        expect_ball_on_show();
        expect_ball_page();
        EXPECT_TRUE(reward_buttons_shown()) << "the advert is loaded";
        EXPECT_FALSE(GameManager::WinnerGame);
        EXPECT_EQ(opponent(0).active_self(), c.opponents_after);
        EXPECT_EQ(opponent(2).active_self(), c.opponents_after);
        run_for(4.0f);
        EXPECT_EQ(log_count(kWaiting), 0);
        EXPECT_FALSE(active(c.win ? "GameWinner_Ui" : "GameOver_Ui"));
        EXPECT_TRUE(active("Shop_Ui"));

        ui->Shop_MainMenu_UI(0);
        expect_closed_to_main_menu();
        EXPECT_EQ(Score_Manager::Actual_Score, c.balance_after) << "closing pays nothing more";
        EXPECT_TRUE(opponent(0).active_self());
        EXPECT_STREQ(GameManager::Next_State->name(), "Game_TimeMode_State") << "the progress as saved";
        Ui_Manager::rewarded_ad_loaded = nullptr;
    }
}

// A visit to the shop from the menu leaves the players as they were: the same two opponents are
// there when it closes. Only a level change still pending (a win, then the shop) resets them
// against the next sub-level.
TEST_F(UiManager, ClosingTheShopResetsThePlayersOnlyWhenALevelChangeIsPending) {
    struct Case {
        const char* what;
        bool change_pending;
        int resets;
    };
    const Case cases[] = {{"nothing pending", false, 0}, {"a sub-level pending", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_up();
        run_for(1.0f);
        ui->Shop_MainMenu_UI(1);
        GameManager::instance->Change_SubLevel = c.change_pending;
        ui->Shop_MainMenu_UI(0);
        for (int id : {0, 2}) {
            auto* stand_in =
                dynamic_cast<uitest::StandInOpponent*>(GameManager::Players_Instances.at(size_t(id)));
            ASSERT_NE(stand_in, nullptr);
            EXPECT_EQ(stand_in->resets, c.resets) << "opponent " << id;
            EXPECT_TRUE(opponent(id).active_self());
        }
        EXPECT_FALSE(GameManager::instance->Change_SubLevel);
    }
}

// Between opening and closing the progress may have moved on (a win reloads it on the way to the
// shop); the next start must play the mode of the sub-level as it now stands, with or without
// the opponents.
TEST_F(UiManager, ClosingTheShopChoosesTheNextModeFromTheCurrentProgress) {
    struct Case {
        int sub_level;
        const char* mode;
        bool opponents;
    };
    const Case cases[] = {{0, "Game_NormalMode_State", true},
                          {1, "Game_TimeMode_State", true},
                          {2, "Game_NormalMode_State", true},
                          {3, "Game_BonusMode_State", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub_level);
        start_up();
        ui->Shop_MainMenu_UI(1);
        GameManager::m_Sub_Level_Id = c.sub_level;
        ui->Shop_MainMenu_UI(0);
        ASSERT_NE(GameManager::Next_State, nullptr);
        EXPECT_STREQ(GameManager::Next_State->name(), c.mode);
        EXPECT_EQ(opponent(0).active_self(), c.opponents);
        EXPECT_EQ(opponent(2).active_self(), c.opponents);
    }
}

TEST_F(UiManager, AShopButtonPressedBeforeTheHumanPlayerExistsDoesNothing) {
    build();
    ui->Shop_MainMenu_UI(1);
    ui->Shop_GameOver_ui();
    EXPECT_FALSE(ui->isShop);
    step();
    ui->Shop_MainMenu_UI(1);
    EXPECT_TRUE(ui->isShop) << "a frame later everybody is there";
}

TEST_F(UiManager, ScoringPanelShowsEveryMarkBlankOrHidesThemAll) {
    start_up();
    ASSERT_EQ(ui->m_Single_Player_Score.size(), static_cast<size_t>(uitest::kRows));
    auto* panel = ui->Game_Ui_Normal[0]->get_component<Image>();
    for (bool stat : {true, false, true}) {
        SCOPED_TRACE(stat);
        // Marks lit in the last match must not show in the next one.
        ui->m_Single_Player_Score[1]->score_Image[2]->set_enabled(true);
        ui->m_Single_Player_Score[2]->score_Image[4]->set_enabled(true);
        ui->Scoring_Panel(stat);
        EXPECT_EQ(panel->enabled(), stat);
        for (Single_Player_Score* row : ui->m_Single_Player_Score) {
            ASSERT_EQ(row->score_Image.size(), static_cast<size_t>(uitest::kMarks));
            for (Image* mark : row->score_Image) {
                EXPECT_FALSE(mark->enabled());
                EXPECT_EQ(mark->object().active_self(), stat);
            }
        }
    }
}

TEST_F(UiManager, ListsSwapAndQuitEndsTheRun) {
    start_up();
    SceneObject& on = get("Game_Ui_Timer");
    SceneObject& off = get("GameOver_Ui");
    off.set_active(true);
    // An object in both lists ends shown: the second list wins.
    ui->Lists_E_D({&on, &off}, {&off});
    EXPECT_TRUE(on.active_self());
    EXPECT_TRUE(off.active_self());
    ui->Lists_E_D({}, {&on, &off});
    EXPECT_FALSE(on.active_self());
    EXPECT_FALSE(off.active_self());

    EXPECT_FALSE(world->quit_requested());
    ui->Quit();
    EXPECT_TRUE(world->quit_requested());
}
