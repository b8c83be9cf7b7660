// The first-play tutorials: one panel per mode, shown once, play starting when it is closed; the two-page
// panel.
#include <string>

#include "flow/Game_BonusMode_State.h"
#include "flow/Game_MainMenu_State.h"
#include "flow/Game_NormalMode_State.h"
#include "flow/Game_TimeMode_State.h"
#include "ui_scene.h"

using namespace engine;
using uitest::UiScene;

namespace {

// The state is fetched through a function because the table is filled before any test has built
// the game; a plain pointer would keep the value from that moment.
struct Mode {
    const char* key;
    int panel;
    Game_Base_State* (*state)();
};

// The key is the preference that marks a panel as shown. The number is both the panel's index in
// the UI manager's Tutorials list and the end of its object name.
const Mode kModes[] = {
    {"fret", 0, [] { return static_cast<Game_Base_State*>(GameManager::NormalMode_Game_State); }},
    {"xamp", 1, [] { return static_cast<Game_Base_State*>(GameManager::TimeMode_Game_State); }},
    {"kik", 2, [] { return static_cast<Game_Base_State*>(GameManager::BonusMode_Game_State); }},
};

class Tutorials : public UiScene {
protected:
    // Needs start_up first, since player_for_shop is set up by the running scene.
    bool human_may_throw() { return GameManager::player_for_shop->m_MainPlayer_CanShoot; }
    void enter(Game_Base_State* state) {
        GameManager::transition_To_State(state);
        step();
    }
    // Throwing is switched off by hand, so that a later true from human_may_throw comes from the
    // next entry and is not left over from this one.
    void back_home() {
        GameManager::player_for_shop->MainPlayer_CanShoot(false);
        enter(GameManager::MainMenu_Game_State);
    }
};

} // namespace

TEST_F(Tutorials, EachModeShowsItsPanelOnceAndPlayStartsWhenItIsClosed) {
    start_up();
    EXPECT_NE(Tutorials_Controller::instance, nullptr);
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.key);
        const std::string panel = "Tutorial_" + std::to_string(mode.panel);
        EXPECT_FALSE(Preferences::instance().has_key(mode.key));

        enter(mode.state());
        EXPECT_TRUE(active(panel));
        EXPECT_EQ(ui->id_actif, mode.panel);
        EXPECT_EQ(Preferences::instance().get_int(mode.key), std::optional<int>(1)) << "written on showing";
        EXPECT_FALSE(human_may_throw());
        // Panel 1 belongs to the time mode, the one whose countdown text is checked.
        const bool timed = mode.panel == 1;
        if (timed) {
            EXPECT_FALSE(active("Timer_Text")) << "the countdown waits";
        }

        // Cleared so that the count below covers the closing alone: exactly one new entry into the
        // state.
        log->clear();
        ui->tutorial_Done();
        EXPECT_EQ(log_count("should enter state"), 1);
        EXPECT_FALSE(active(panel));
        EXPECT_EQ(GameManager::Current_State, mode.state());
        EXPECT_TRUE(human_may_throw()) << "the state was entered again and play started";
        if (timed) {
            EXPECT_TRUE(active("Timer_Text"));
        }

        back_home();
        enter(mode.state());
        EXPECT_FALSE(active(panel)) << "shown once";
        EXPECT_TRUE(human_may_throw());
        back_home();
    }

    // A cleared store shows them all again.
    Preferences::instance().delete_all();
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.key);
        enter(mode.state());
        EXPECT_TRUE(active("Tutorial_" + std::to_string(mode.panel)));
        // Closed before the next mode is entered, because tutorial_Done closes just the panel
        // shown last.
        ui->tutorial_Done();
        back_home();
    }
}

TEST_F(Tutorials, ThePanelShownLastIsTheOneClosed) {
    start_up();
    enter(GameManager::TimeMode_Game_State);
    // Entering the time mode with an empty store has already shown panel 1. Showing 0 and then 1
    // again leaves both up, with 1 as the last.
    ui->Show_Tutorials(0);
    ui->Show_Tutorials(1);
    ui->tutorial_Done();
    EXPECT_FALSE(active("Tutorial_1"));
    EXPECT_TRUE(active("Tutorial_0")) << "only the last one shown is closed";
}

TEST_F(Tutorials, TheFirstPagesButtonTurnsToTheSecondPage) {
    start_up();
    // The panel itself stays hidden in this test, so the checks read each page's own flag.
    auto& pages = *get("Tutorial_0").get_component<tuto_Normal>();
    SceneObject& both = get("Page_1");
    struct Case {
        const char* what;
        bool second_visible_before;
    };
    for (const Case& c : {Case{"from the first page", false}, Case{"second page already up", true}}) {
        SCOPED_TRACE(c.what);
        get("Page_1").set_active(true);
        get("Page_2").set_active(c.second_visible_before);
        pages.firstBuuton();
        EXPECT_FALSE(get("Page_1").active_self());
        EXPECT_TRUE(get("Page_2").active_self());
    }
    // An object on both pages ends shown.
    pages.seconde.push_back(&both);
    // Page_1 is now in both lists, so it stays visible only if the second list is shown after the
    // first is hidden.
    both.set_active(true);
    pages.firstBuuton();
    EXPECT_TRUE(both.active_self());
}
