// What a match needs of the content: levels that move, aims that always land, the screens' controls bound.
//
// Sections: levels (motions, a sliding target, every aim meets a collider), the screens (controls
// by name, the managers' displays, the win screen's controls).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "content/assets.h"
#include "content/class_fields.h"
#include "content/game_assets.h"
#include "content/layers.h"
#include "content/level_templates.h"
#include "flow/GameManager.h"
#include "flow/Game_Win_State.h"
#include "flow/World_Level_Controller.h"
#include "hazards/anim_Obs.h"
#include "hazards/moveTarget.h"
#include "hazards/obstacles_Controller.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/Player_Controller.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/Single_Player_Score.h"
#include "score/bonus_ui.h"
#include "score/confeti_effect.h"
#include "support/Object_Pooling.h"
#include "support/temp_dir.h"
#include "ui/Tutorials_Controller.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"
#include "ui/tuto_Normal.h"

using namespace engine;

namespace {

// Built once, on the first call, and shared by the tests. The result also keeps the parsed
// catalogue in its data member, which lets the tests compare what was built with what the files
// ask for.
const content::GameAssets& assets() {
    static const content::GameAssets a =
        content::make_game_assets(content::load_game_data(content::assets_dir()));
    return a;
}

// Static pointers such as moveTarget::instance survive the world they point into, so they are
// cleared between worlds.
void reset_game_statics() {
    content::reset_class_fields();
}

// Turns seconds into whole frames and drops any fraction of one: 2.5 gives 150 steps of 1/60 s.
void step(World& world, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i)
        world.step(1.0f / 60);
}

// ---- levels ----

struct MotionCase {
    // The motion's name as the level data spells it. The flags after it are the values expected in
    // obstacles_Controller, in the order of the rows below.
    const char* motion;
    bool rotate, move, around_y, around_z, clamp, on_x, on_y;
};

// The motions the catalogue names and what each one switches on.
const MotionCase kMotions[] = {
    {"spin", true, false, false, true, false, false, false},
    {"swing", true, false, true, false, true, false, false},
    {"slide", false, true, false, false, false, true, false},
    {"bob", false, true, false, false, false, false, true},
};

// Null means that the motion is not in the table, and the caller then expects a piece without any
// obstacles_Controller.
const MotionCase* motion_case(const std::string& motion) {
    for (const MotionCase& c : kMotions)
        if (motion == c.motion) return &c;
    return nullptr;
}

// Walks the templates and the parsed data side by side, so level l and sub-level s must mean the
// same thing in both. Each sub-level is destroyed and a frame is run before the next one is built.
TEST(LevelMotion, EveryObstacleAndTargetMovesAsTheCatalogueSays) {
    World world;
    Scene& scene = world.scene();
    const auto levels = content::make_level_templates(assets());
    const auto& data = assets().data->levels;
    for (size_t l = 0; l < levels.size(); ++l) {
        for (size_t s = 0; s < levels[l].m_sub_level.size(); ++s) {
            SCOPED_TRACE("level " + std::to_string(l) + " sub-level " + std::to_string(s));
            const content::SubLevelData& sub = data[l].sub_levels[s];
            SceneObject& root = scene.instantiate(levels[l].m_sub_level[s]);
            SceneObject* obstacles = root.find_child("Obstacles");
            ASSERT_NE(obstacles, nullptr);
            // Children are matched to the data by position, so the counts must agree before
            // child(o) can be taken as the piece for obstacles[o].
            ASSERT_EQ(obstacles->child_count(), static_cast<int>(sub.obstacles.size()));
            for (size_t o = 0; o < sub.obstacles.size(); ++o) {
                SCOPED_TRACE(sub.obstacles[o].prop.name);
                SceneObject& piece = *obstacles->child(static_cast<int>(o));
                // Works in both directions: a solid prop must have the component, and one that is
                // not solid must not have it.
                EXPECT_EQ(piece.get_component<anim_Obs>() != nullptr, sub.obstacles[o].prop.solid);
                auto* c = piece.get_component<obstacles_Controller>();
                const MotionCase* want = motion_case(sub.obstacles[o].motion);
                // A controller must be present exactly when the motion is in the table. A piece
                // that stands still has neither and is finished at this point.
                ASSERT_EQ(c != nullptr, want != nullptr);
                if (!want) continue;
                EXPECT_EQ(c->Rotate, want->rotate);
                EXPECT_EQ(c->Move, want->move);
                EXPECT_EQ(c->RotateAround_Y, want->around_y);
                EXPECT_EQ(c->RotateAround_Z, want->around_z);
                EXPECT_EQ(c->ClampRotation, want->clamp);
                EXPECT_EQ(c->MoveOn_X, want->on_x);
                EXPECT_EQ(c->MoveOn_Y, want->on_y);
                if (want->clamp) {
                    EXPECT_EQ(c->tiltAngle, 45.0f);
                    // Taking the absolute value lets a swing start turned to either side, as long
                    // as it starts inside the limit.
                    EXPECT_LT(std::fabs(piece.transform().local_euler_angles().y), c->tiltAngle)
                        << "a swing starts within its limit";
                }
                if (want->move) {
                    EXPECT_GT(c->Distance_To_Move, 0.0f);
                }
            }

            SceneObject* target = root.find_child("Target");
            ASSERT_NE(target, nullptr);
            EXPECT_NE(target->get_component<moveTarget>(), nullptr);
            EXPECT_NE(target->find_child("Target_Stand"), nullptr) << "the stand goes where the target goes";
            auto* slide = target->get_component<obstacles_Controller>();
            // A target either slides or stands still, so any motion other than "slide" must leave
            // it without a controller.
            ASSERT_EQ(slide != nullptr, sub.target.motion == "slide");
            if (slide) {
                EXPECT_TRUE(slide->Move && slide->MoveOn_X && !slide->MoveOn_Y && !slide->MoveOn_Z);
                EXPECT_EQ(slide->Distance_To_Move, sub.target.slide_distance);
                EXPECT_EQ(slide->moveSpeed, sub.target.slide_speed);
                // At a speed of 0.8 the target drifts 0.96 units during a flight of 1.2 s, so its
                // radius must be greater than 0.96 for a throw aimed at its centre to land.
                EXPECT_LT(slide->moveSpeed * 1.2f, sub.target.radius)
                    << "it stays within its radius of the aim over a ball's flight of about 1.2 s";
            }
            scene.destroy(root);
            world.step(1.0f / 60);
        }
    }
}

// A sliding target really slides, its marker tells which way, and the spinner of the same
// sub-level turns.
TEST(LevelMotion, ASlidingTargetIsReportedMovingAndTheSpinnerTurns) {
    // moveTarget::instance is compared with this world's target further down, so nothing from an
    // earlier world may remain in it.
    content::reset_class_fields();
    World world;
    Scene& scene = world.scene();
    const auto levels = content::make_level_templates(assets());
    // The first sub-level of the catalogue with a sliding target and a spinner.
    const auto& data = assets().data->levels;
    // Both conditions must hold in the same sub-level, because one instantiation serves the checks
    // on the target and on the spinner.
    auto has_both = [](const content::SubLevelData& sub) {
        return sub.target.motion == "slide" &&
               std::any_of(sub.obstacles.begin(), sub.obstacles.end(),
                           [](const content::ObstacleData& o) { return o.motion == "spin"; });
    };
    size_t level = 0, index = 0;
    for (; level < data.size(); ++level) {
        const auto& subs = data[level].sub_levels;
        // When a level has no match, find_if returns end() and index equals the number of
        // sub-levels, so the search moves to the next level. If no level matches, level ends at
        // data.size() and the ASSERT below stops the test before either index is used.
        index = static_cast<size_t>(std::find_if(subs.begin(), subs.end(), has_both) - subs.begin());
        if (index < subs.size()) break;
    }
    ASSERT_LT(level, data.size()) << "some sub-level has a sliding target beside a spinner";
    SceneObject& root = scene.instantiate(levels[level].m_sub_level[index]);
    SceneObject& target = *root.find_child("Target");
    SceneObject* spinner = nullptr;
    // Turning around z tells a spinner from a swing, which turns around y. If several pieces
    // match, the last one is kept.
    for (SceneObject* o : root.find_child("Obstacles")->children())
        if (auto* c = o->get_component<obstacles_Controller>(); c && c->RotateAround_Z) spinner = o;
    ASSERT_NE(spinner, nullptr) << "the catalogue puts a spinner beside this moving target";

    // The start values are copied before the world runs, since the transforms change with each
    // step.
    const float start_x = target.transform().position().x;
    const Quat start_turn = spinner->transform().rotation();
    step(world, 2.5f);
    EXPECT_GT(std::fabs(target.transform().position().x - start_x), 0.5f);
    ASSERT_EQ(moveTarget::instance, target.get_component<moveTarget>());
    EXPECT_NE(moveTarget::instance->direction, 0);
    // For two unit quaternions, the absolute dot product is the cosine of half the angle between
    // them, and the absolute value is needed because q and -q are the same rotation. Below 0.999
    // means a turn of more than about 5 degrees. A whole number of turns would give 1 again, so
    // 2.5 s must not be a multiple of the spinner's period.
    EXPECT_LT(std::fabs(dot(spinner->transform().rotation(), start_turn)), 0.999f);
    scene.destroy(root);
    world.step(1.0f / 60);
    content::reset_class_fields();
}

// A swing turns one way and the other, never far past its limit.
TEST(LevelMotion, ASwingTurnsBothWaysWithinItsLimit) {
    World world;
    Scene& scene = world.scene();
    const auto levels = content::make_level_templates(assets());
    // Looks at the first level only, so at least one of its sub-levels must keep a swing. The
    // final check fails otherwise.
    const auto& subs = assets().data->levels[0].sub_levels;
    int swings = 0;
    for (size_t s = 0; s < subs.size(); ++s) {
        SceneObject& root = scene.instantiate(levels[0].m_sub_level[s]);
        for (SceneObject* o : root.find_child("Obstacles")->children()) {
            auto* c = o->get_component<obstacles_Controller>();
            if (!c || !c->ClampRotation) continue;
            SCOPED_TRACE(o->name());
            ++swings;
            // Both extremes start at 0, which is straight ahead, so a swing that moves to one side
            // only leaves the other at 0 and fails its 20 degree check.
            float lowest = 0.0f, highest = 0.0f;
            // 8 s of frames must be long enough for the slowest swing to go past 20 degrees on
            // both sides.
            for (int f = 0; f < 8 * 60; ++f) {
                world.step(1.0f / 60);
                const Vec3 ahead = o->transform().forward();
                // With x first and z second, atan2 measures the angle from +z: straight ahead is
                // 0, towards +x is positive and towards -x is negative.
                const float heading = std::atan2(ahead.x, ahead.z) * 180.0f / 3.14159265f;
                lowest = std::min(lowest, heading);
                highest = std::max(highest, heading);
            }
            EXPECT_LT(lowest, -20.0f);
            EXPECT_GT(highest, 20.0f);
            // Takes the larger of the two excursions and allows 15 degrees past the limit, so a
            // limit of 45 permits a heading just under 60.
            EXPECT_LT(std::max(-lowest, highest), c->tiltAngle + 15.0f);
        }
        scene.destroy(root);
        world.step(1.0f / 60);
    }
    EXPECT_GT(swings, 0);
}

// The aim is a flat ray from the path container, half a unit above a player's feet. Players start
// beside one another and step back after every hit, far back in a long timed match.
TEST(LevelMotion, EverySwipeDirectionMeetsAColliderOnTheAimingLayers) {
    World world;
    Scene& scene = world.scene();
    auto& physics = world.service<PhysicsWorld>();
    const auto levels = content::make_level_templates(assets());
    for (size_t l = 0; l < levels.size(); ++l) {
        // The scenery stays in place while its sub-levels come and go, because a ray may end on
        // either of them.
        SceneObject& scenery = scene.instantiate(levels[l].m_Level);
        for (size_t s = 0; s < levels[l].m_sub_level.size(); ++s) {
            SCOPED_TRACE("level " + std::to_string(l) + " sub-level " + std::to_string(s));
            SceneObject& sub = scene.instantiate(levels[l].m_sub_level[s]);
            world.step(1.0f / 60);
            int misses = 0;
            for (float x : {-2.5f, 0.0f, 2.5f})
                for (int back = 0; back <= 20; ++back) {
                    // back runs from 0 to 20, so z goes from -1 to -61 in steps of 3. With three
                    // values of x and 72 directions, that makes 4536 rays for each sub-level.
                    const Vec3 from{x, 0.5f, -1.0f - 3.0f * static_cast<float>(back)};
                    for (int degrees = 0; degrees < 360; degrees += 5) {
                        const float a = static_cast<float>(degrees) * 3.14159265f / 180.0f;
                        // 0 degrees points along +z and 90 along +x. The vector has length 1, so
                        // the 100 below is a distance in world units.
                        const Vec3 aim{std::sin(a), 0.0f, std::cos(a)};
                        if (!physics.raycast(from, aim, 100.0f, content::layers::aim)) {
                            ++misses;
                            ADD_FAILURE() << "nothing from " << from.x << "," << from.z << " at " << degrees;
                        }
                        // The sixth miss ends the test, so one gap in the walls does not produce
                        // thousands of failures.
                        if (misses > 5) return;
                    }
                }
            scene.destroy(sub);
            world.step(1.0f / 60);
        }
        scene.destroy(scenery);
        world.step(1.0f / 60);
    }
}

// ---- the screens ----

struct Control {
    const char* name;
    // The screen is part of the key because names repeat: Button_Tutorial_Done is on three screens
    // and Button_Shop_Result on two.
    const char* screen;
    bool bound; // false: the adverts will bind it
};

const Control kControls[] = {
    {"ButtonStart", "MainMenu_Ui", true},
    {"Button_Shop", "MainMenu_Ui", true},
    {"Button_Quit", "MainMenu_Ui", true},
    {"Button_Tutorial_Next", "Tutorial_Normal", true},
    {"Button_Tutorial_Done", "Tutorial_Normal", true},
    {"Button_Tutorial_Done", "Tutorial_Timer", true},
    {"Button_Tutorial_Done", "Tutorial_Bonus", true},
    {"Button_Multiply", "GameWinner_Ui", true},
    {"Button_No_Thanks", "GameWinner_Ui", true},
    {"Button_Collect", "GameWinner_Ui", true},
    {"Button_Win_Home", "GameWinner_Ui", true},
    {"Button_Shop_Result", "GameWinner_Ui", true},
    {"Button_Replay", "GameOver_Ui", true},
    {"Button_Home", "GameOver_Ui", true},
    {"Button_Shop_Result", "GameOver_Ui", true},
    {"Button_Shop_Back", "Shop_Ui", true},
    {"Button_Balls", "Shop_Ui", true},
    {"Button_Clothes", "Shop_Ui", true},
    {"Button_Reward_1", "Shop_Ui", true},
    {"Button_Reward_2", "Shop_Ui", true},
};

// Searches at any depth below root and leaves root itself out, so a screen is never returned as
// its own control. The visitor returns false after a match to end the walk, and the result is null
// when there is none.
SceneObject* descendant(const SceneObject& root, const std::string& name) {
    const SceneObject* found = nullptr;
    root.visit_children_first(true, [&](const SceneObject& o) {
        if (o.name() == name && &o != &root) found = &o;
        return found == nullptr;
    });
    return const_cast<SceneObject*>(found);
}

struct GameSceneTest : ::testing::Test {
    // Declared before world, so even without TearDown the world would be destroyed first and the
    // folder after it.
    testsupport::TempDir dir;
    std::unique_ptr<World> world;
    void SetUp() override {
        data_folder::set(dir.str());
        reset_game_statics();
        random::seed(3);
        // The folder, the class-wide fields and the random seed are set before this point because
        // build_game works with all three. The step of 1 s afterwards gives each test a game that
        // is already running.
        world = std::make_unique<World>();
        app::build_game(*world, app::Options{});
        step(*world, 1.0f);
    }
    void TearDown() override {
        // The world goes first. Resetting the fields earlier would let its objects write to them
        // again while they are being destroyed.
        world.reset();
        reset_game_statics();
        data_folder::set("");
    }
    SceneObject& screen(const char* name) {
        SceneObject* canvas = world->scene().find_with_tag("canvas");
        SceneObject* s = canvas ? descendant(*canvas, name) : nullptr;
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
};

TEST_F(GameSceneTest, EveryControlIsOnItsScreenByNameAndBound) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.screen);
        SceneObject* o = descendant(screen(c.screen), c.name);
        ASSERT_NE(o, nullptr);
        auto* button = o->get_component<Button>();
        ASSERT_NE(button, nullptr);
        // Fails both ways: when a control marked as bound has no listener, and when one marked as
        // unbound has gained one.
        EXPECT_EQ(button->on_click.empty(), !c.bound);
    }
    EXPECT_TRUE(descendant(screen("MainMenu_Ui"), "ButtonStart")->compare_tag("ButtonStart"));
    SceneObject* field = descendant(screen("MainMenu_Ui"), "Field_Name");
    ASSERT_NE(field, nullptr);
    // The manager must hold the very field that is on the menu, not another one like it, or a
    // typed name would reach no listener.
    ASSERT_EQ(Ui_Manager::instance->yourName, field->get_component<InputField>());
    EXPECT_FALSE(Ui_Manager::instance->yourName->on_value_changed.empty());
}

TEST_F(GameSceneTest, TheManagersHaveTheirScreensAndDisplays) {
    Ui_Manager& ui = *Ui_Manager::instance;
    EXPECT_EQ(ui.Max_Time, 30.0f);
    ASSERT_NE(ui.timer_txt, nullptr);
    EXPECT_NE(ui.timer_txt->object().get_component<Image>(), nullptr)
        << "the countdown's card goes and comes with its number";
    ASSERT_FALSE(ui.Game_Ui_Normal.empty());
    EXPECT_NE(ui.Game_Ui_Normal[0]->get_component<Image>(), nullptr) << "the scoring panel's image";
    ASSERT_EQ(ui.m_Single_Player_Score.size(), 3u);
    // One row for each of the three players, each with five marks for its throws.
    for (const Single_Player_Score* row : ui.m_Single_Player_Score)
        EXPECT_EQ(row->score_Image.size(), 5u);
    ASSERT_EQ(ui.Tutorials.size(), 3u);
    for (SceneObject* t : ui.Tutorials)
        EXPECT_FALSE(t->active_self());
    ASSERT_NE(Tutorials_Controller::instance, nullptr);
    // The position in the list matters: the tutorial with two pages has to be the first entry.
    auto* pages = ui.Tutorials[0]->get_component<tuto_Normal>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->first.size(), 1u);
    ASSERT_EQ(pages->seconde.size(), 1u);
    // Asks for the page's own flag, because the tutorial around it was just shown to be inactive
    // and active_in_hierarchy() would be false for both pages. The flags decide which page appears
    // when the tutorial opens.
    EXPECT_TRUE(pages->first[0]->active_self());
    EXPECT_FALSE(pages->seconde[0]->active_self());
    EXPECT_NE(pages->first[0]->find_child("Button_Tutorial_Next"), nullptr);
    EXPECT_NE(pages->seconde[0]->find_child("Button_Tutorial_Done"), nullptr);
    ASSERT_EQ(ui.Reward_shop_Button.size(), 2u);
    EXPECT_NE(ui.balls_Button, nullptr);
    EXPECT_NE(ui.Clothes_Button, nullptr);

    Score_Manager& coins = *Score_Manager::instance;
    ASSERT_NE(coins.coins_Count_text, nullptr);
    ASSERT_NE(coins.coins_ToAdd_Text, nullptr);
    // Here the whole chain of parents counts: the balance must really be visible and not merely
    // switched on inside a hidden screen.
    EXPECT_TRUE(coins.coins_Count_text->object().active_in_hierarchy()) << "the balance is always on screen";
    ASSERT_EQ(coins.Continue_Ad.size(), 2u);
    // The order of the entries is part of the check, as other code may tell the two ways on apart
    // by index.
    EXPECT_EQ(coins.Continue_Ad[0]->name(), "Button_Collect");
    EXPECT_EQ(coins.Continue_Ad[1]->name(), "Button_Win_Home");
    ASSERT_EQ(coins.Ad_X_Ui.size(), 1u);
    EXPECT_EQ(coins.Ad_X_Ui[0]->name(), "Button_Multiply");

    ASSERT_NE(bonus_ui::instance, nullptr) << "registered although built hidden";
    EXPECT_FALSE(bonus_ui::instance->object().active_self());
    EXPECT_EQ(bonus_ui::instance->ball_uis.size(), 8u);
    ASSERT_NE(bonus_ui::instance->Bonus_Start, nullptr);
    ASSERT_NE(bonus_ui::instance->score_bonus, nullptr);

    Motivationnal_text* m = Motivationnal_text::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->object().active_in_hierarchy());
    EXPECT_GE(m->colors.size(), 5u);
    // Equal lengths mean that an index valid for one list is valid for the other.
    EXPECT_EQ(m->Text_Motivation.size(), m->colors.size());
    EXPECT_FALSE(m->Motivation_Text_parent->active_self());

    ASSERT_NE(confeti_effect::instance, nullptr);
    EXPECT_FALSE(confeti_effect::instance->normal.empty());
    ASSERT_NE(Ui_Animation_Manager::instance, nullptr);
    EXPECT_NE(Ui_Animation_Manager::instance->win, nullptr);
    EXPECT_NE(Ui_Animation_Manager::instance->Gameover, nullptr);
    EXPECT_NE(Ui_Animation_Manager::instance->audio_source, nullptr);
}

// Declining the advert shows the two ways on; collecting takes both away at once, so the count
// that starts the next match cannot be started twice.
TEST_F(GameSceneTest, TheWinScreensControlsLeadFromTheOfferToCollecting) {
    SceneObject& win = screen("GameWinner_Ui");
    // Collecting belongs to the win screen on show.
    GameManager::transition_To_State(GameManager::Win_Game_State);
    // Sets the reward on offer to 20, the amount that collecting must add below.
    Score_Manager::instance->reset_ui(20);
    SceneObject* multiply = descendant(win, "Button_Multiply");
    SceneObject* collect = descendant(win, "Button_Collect");
    SceneObject* home = descendant(win, "Button_Win_Home");
    ASSERT_TRUE(multiply && collect && home);
    EXPECT_TRUE(multiply->active_in_hierarchy());
    EXPECT_TRUE(descendant(win, "Button_No_Thanks")->active_in_hierarchy());
    EXPECT_FALSE(collect->active_self());
    EXPECT_FALSE(home->active_self());

    // Invokes the listeners directly, so the test needs neither a pointer position nor a frame of
    // input handling.
    descendant(win, "Button_No_Thanks")->get_component<Button>()->on_click.invoke();
    EXPECT_FALSE(multiply->active_self());
    EXPECT_TRUE(collect->active_self());
    EXPECT_TRUE(home->active_self());

    // Read after the offer is declined, so the difference measures collecting alone. It must be
    // the plain 20, not a multiplied reward.
    const int before = Score_Manager::Actual_Score;
    collect->get_component<Button>()->on_click.invoke();
    EXPECT_EQ(Score_Manager::Actual_Score, before + 20);
    // No step is run between the click and this check: both buttons must be gone as soon as the
    // listener returns, or a second click in the same frame could collect again.
    EXPECT_FALSE(collect->active_self());
    EXPECT_FALSE(home->active_self());
}

// ---- the views ----

// Every point lands on the screen through the main camera, in front of it.
void expect_on_screen(World& world, const std::vector<Vec3>& points, const char* what) {
    const Camera* cam = Camera::main(world.scene());
    // An ASSERT inside a helper returns from the helper only, so the calling test carries on after
    // this failure.
    ASSERT_NE(cam, nullptr);
    const Screen& screen = world.screen();
    for (const Vec3& p : points) {
        const Vec3 s = cam->world_to_screen(p);
        SCOPED_TRACE(std::string(what) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                     std::to_string(p.z) + ")");
        // x and y are pixels and z is the depth. A point behind the camera can still project to
        // pixels inside the window, so the depth has to be checked as well.
        EXPECT_GT(s.z, 0.0f) << "in front of the camera";
        EXPECT_GE(s.x, 0.0f);
        EXPECT_LE(s.x, float(screen.width));
        EXPECT_GE(s.y, 0.0f);
        EXPECT_LE(s.y, float(screen.height));
    }
}

// A character's outline: feet to the top of its head, arms' width either side.
std::vector<Vec3> outline(Vec3 feet) {
    // The corners of an upright rectangle 1.2 units wide and 2.1 high, at the depth of the feet.
    // If all four are on screen, so is everything between them.
    return {feet + Vec3{-0.6f, 0.0f, 0.0f}, feet + Vec3{0.6f, 0.0f, 0.0f}, feet + Vec3{-0.6f, 2.1f, 0.0f},
            feet + Vec3{0.6f, 2.1f, 0.0f}};
}

TEST_F(GameSceneTest, TheShopsOutfitViewShowsTheWholeCharacterAndTheBallViewASensibleBall) {
    Player_Controller* me = GameManager::player_for_shop;
    ASSERT_NE(me, nullptr);
    Ui_Manager::instance->Shop_MainMenu_UI(1);
    Ui_Manager::instance->Show_Clothes_Itels();
    // 1.5 s give the camera time to finish its move to the outfit view. The ball view below gets
    // the same.
    step(*world, 1.5f);
    expect_on_screen(*world, outline(me->transform().position()), "the character");

    Ui_Manager::instance->show_Balls_Items();
    step(*world, 1.5f);
    const Camera* cam = Camera::main(world->scene());
    const Vec3 ball = GameManager::instance->hd_ball_shop->position();
    // Half the scale is the radius for a ball mesh that is one unit across.
    const float radius = 0.5f * GameManager::instance->hd_ball_shop->lossy_scale().y;
    const float high = cam->world_to_screen(ball + Vec3{0, radius, 0}).y;
    const float low = cam->world_to_screen(ball - Vec3{0, radius, 0}).y;
    // The share of the window's height that the ball fills. In a window 720 pixels high, the
    // limits below allow from 36 to 324 pixels.
    const float share = (high - low) / float(world->screen().height);
    EXPECT_GT(share, 0.05f) << "big enough to see its pattern";
    EXPECT_LT(share, 0.45f) << "not filling the screen";
}

TEST_F(GameSceneTest, ThePlayViewKeepsThePlayersAndTheTargetInFrame) {
    step(*world, 1.0f);
    ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
    // As after a run of hits: the human player far back, one opponent further still.
    auto* human = dynamic_cast<Player_Controller*>(GameManager::Players_Instances[1]);
    auto* rival = dynamic_cast<Player_Controller*>(GameManager::Players_Instances[2]);
    // Back is towards -z. Moving the two by different amounts, 9 and 15, spreads the group in
    // depth, which is the hard case for one view that must also keep the target in frame.
    human->transform().set_position(human->transform().position() - Vec3{0, 0, 9});
    rival->transform().set_position(rival->transform().position() - Vec3{0, 0, 15});
    step(*world, 2.0f);
    // Positions are read after the 2 s have run, so they match the camera's view at the moment of
    // projection.
    std::vector<Vec3> points;
    for (I_Player* p : GameManager::Players_Instances) {
        const Vec3 feet = dynamic_cast<Player_Controller*>(p)->transform().position();
        points.push_back(feet);
        points.push_back(feet + Vec3{0, 2.8f, 0}); // the floating name
    }
    points.push_back(moveTarget::instance->transform().position());
    expect_on_screen(*world, points, "a player or the target");
}

} // namespace
