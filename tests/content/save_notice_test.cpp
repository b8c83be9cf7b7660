// The "progress cannot be saved" notice in the real game scene: a save that fails later shows it
// once, the player closes it, and it stays closed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/game_setup.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "hazards/moveTarget.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "platform/core/save_trouble.h"
#include "platform/ui/ui_commands.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/bonus_ui.h"
#include "score/confeti_effect.h"
#include "support/Object_Pooling.h"
#include "support/temp_dir.h"
#include "ui/Save_Notice.h"
#include "ui/Tutorials_Controller.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"

using namespace engine;

namespace {

// Runs the real game scene on a temporary data folder, then moves that folder to an unusable path
// and follows the notice through its showing() text, which is empty while nothing is shown. The
// data folder, the trouble record, the random seed and the game's statics outlive a World, so they
// are set before the scene is built, and the statics and trouble record are reset again after it
// is gone. Each check of the text comes after at least one world step.
void reset_game_statics() {
    GameManager::reset_statics();
    World_Level_Controller::reset_statics();
    Camera_Follow::reset_statics();
    InputMoth::reset_statics();
    Ui_Manager::reset_statics();
    Object_Pooling::instance = nullptr;
    Score_Manager::reset_statics();
    bonus_ui::reset_statics();
    Motivationnal_text::reset_statics();
    confeti_effect::reset_statics();
    moveTarget::reset_statics();
    Tutorials_Controller::reset_statics();
    Ui_Animation_Manager::reset_statics();
}

void step(World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.step(1.0f / 60);
}

TEST(SaveNotice, ASaveThatFailsLaterShowsItOnceOverEverything) {
    // Declared outside the inner block, so the folder outlasts the World that saves into it.
    testsupport::TempDir dir;
    data_folder::set(dir.str());
    reset_game_statics();
    save_trouble::reset();
    random::seed(5);
    {
        World world;
        app::build_game(world, app::Options{});
        step(world, 60);
        ASSERT_NE(Save_Notice::instance, nullptr);
        EXPECT_EQ(Save_Notice::instance->showing(), "") << "a usable folder shows nothing";
        SceneObject* canvas = world.scene().find_with_tag("canvas");
        ASSERT_NE(canvas, nullptr);
        SceneObject* fade = canvas->find_child("Fading_Image");
        SceneObject* notice = canvas->find_child("Save_Notice");
        ASSERT_TRUE(fade && notice);
        // Exactly one above the fade, so an object slipped in between the two also fails the test.
        EXPECT_EQ(notice->sibling_index(), fade->sibling_index() + 1)
            << "drawn over every screen and the fade";

        // The folder goes away under the game (a card pulled out, a path now blocked by a file).
        std::ofstream(dir.str() + "/blocker") << "x";
        // The blocker is a plain file, so using it as a parent directory fails with the system's
        // "Not a directory", the reason quoted in the text expected below.
        data_folder::set(dir.str() + "/blocker/tossball");
        GameManager::Save_Progression();
        step(world, 1);
        EXPECT_EQ(Save_Notice::instance->showing(),
                  "Progress cannot be saved: the data folder cannot be written (Not a directory)");
        EXPECT_EQ(GameManager::m_Sub_Level_Id, 1) << "the game plays on";

        EXPECT_EQ(click_by_name(world, "Button_Save_Notice_OK"), std::nullopt);
        step(world, 1);
        EXPECT_EQ(Save_Notice::instance->showing(), "");
        // The folder is still blocked, so this save meets the same trouble, and five frames give
        // the notice time to come back if it were going to.
        GameManager::Save_Progression();
        step(world, 5);
        EXPECT_EQ(Save_Notice::instance->showing(), "") << "once a run";
    }
    reset_game_statics();
    save_trouble::reset();
    data_folder::set("");
}

} // namespace
