// The templates and the scene built from the shipped data keep the hierarchy and names the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "content/assets.h"
#include "content/character_templates.h"
#include "content/class_fields.h"
#include "content/game_assets.h"
#include "content/level_templates.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/pose_map.h"
#include "platform/render/sky.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text3d.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/InputTouch.h"
#include "players/ParabolaController.h"
#include "players/Player_Controller.h"
#include "players/Player_start.h"
#include "score/Player_Ui_Manager.h"
#include "score/Score_Card.h"
#include "support/Global_sound_Ambiance.h"
#include "support/Object_Pooling.h"
#include "support/tagsRootEnd.h"
#include "support/temp_dir.h"
#include "ui/Ui_Manager.h"

using namespace engine;

namespace {

// The function-local static runs the load and the template building once, on the first call, and
// later calls return the same const object. Tests can therefore share these templates, but each
// must make its own World and its own copies from them.
const content::GameAssets& assets() {
    static const content::GameAssets a =
        content::make_game_assets(content::load_game_data(content::assets_dir()));
    return a;
}

// Class-wide fields such as GameManager::Players_Instances and Camera_Follow::instance outlive any
// single World, so a test that skips this reset would start with whatever the previous world left
// in them.
void reset_game_statics() {
    content::reset_class_fields();
}

// Looks at direct children only and returns the first match, so an object tagged deeper in the
// tree is not found. The result is null when no child has the tag, and callers assert on it before
// they dereference it.
SceneObject* child_tagged(const SceneObject& root, const char* tag) {
    for (SceneObject* c : root.children())
        if (c->compare_tag(tag)) return c;
    return nullptr;
}

TEST(CharacterTemplate, HasThePlayersHierarchy) {
    reset_game_statics();
    World world;
    Scene& scene = world.scene();
    // Both variants are built in the same world, and the first copy is still there when the second
    // is made. That is why the lookups below start from root and not from the scene, where they
    // could meet the other character.
    for (bool human : {false, true}) {
        SCOPED_TRACE(human ? "human" : "opponent");
        scene.begin_load();
        SceneObject& root = scene.instantiate(content::make_character_template(assets(), human));
        scene.end_load();

        SceneObject* character = root.find_child("Character");
        // ASSERT ends the test here because the next lines dereference the pointer. The EXPECT
        // lines that follow let the remaining checks run, so one failure does not hide the others.
        ASSERT_NE(character, nullptr);
        auto* player = character->get_component<Player_Controller>();
        ASSERT_NE(player, nullptr);
        EXPECT_NE(character->get_component<Animator>(), nullptr);
        EXPECT_NE(character->get_component<Player_Ui_Manager>(), nullptr);
        // These are exact counts, so adding an outfit or a ball to the data means changing them
        // here, together with the upper bound of the outfit loop below.
        EXPECT_EQ(player->list_Clothes.size(), 10u);
        EXPECT_EQ(player->list_ball_materials.size(), 28u);
        EXPECT_NE(player->playerMesh, nullptr);
        EXPECT_NE(player->shoot, nullptr);
        // Outfits 0 and 1 have a slot in the list but no pieces under it, while ids 2 to 9 must
        // each have at least one. The slots themselves may not be null, since child_count() is
        // called on them.
        for (int id : {0, 1})
            EXPECT_EQ(player->list_Clothes[size_t(id)]->child_count(), 0) << "outfit " << id;
        for (size_t id = 2; id < 10; ++id)
            EXPECT_GT(player->list_Clothes[id]->child_count(), 0) << "outfit " << id;

        SceneObject* path = child_tagged(root, "curve_path");
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->child_count(), 5);
        // Index 4 is the last of the five points counted above.
        ASSERT_NE(path->child(4)->get_component<tagsRootEnd>(), nullptr)
            << "the last point is the end marker";

        SceneObject* ball = child_tagged(root, "Ball");
        ASSERT_NE(ball, nullptr);
        auto* flight = ball->get_component<ParabolaController>();
        ASSERT_NE(flight, nullptr);
        // Compares addresses: the flight must refer to the path inside this very copy. A reference
        // still pointing at the template or at the other character would fail here.
        EXPECT_EQ(flight->ParabolaRoot, path);
        EXPECT_NE(ball->get_component<Rigidbody>(), nullptr);
        EXPECT_NE(ball->get_component<Collider>(), nullptr);
        EXPECT_NE(ball->get_component<TrailRenderer>(), nullptr);
        EXPECT_GE(flight->effect_trail_basic.size(), 3u);
        EXPECT_NE(flight->lookat, nullptr);
        world.step(1.0f / 60);
        EXPECT_TRUE(flight->parabolaFly.has_value()) << "the path builds once the ball starts";
    }
}

TEST(CharacterTemplate, TheThrowAnimationReleasesTheBallOnItsEvent) {
    const AnimatorController& c = *assets().animation;
    const int throw_state = c.state_index("Throw");
    // A missing state gives a negative index, which the size_t cast below would turn into a huge
    // subscript, so the test has to stop before it.
    ASSERT_GE(throw_state, 0);
    const auto& events = c.states[size_t(throw_state)].events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].function, "testUniformShoot");

    World world;
    auto& anim = world.scene().create_object("c").add_component<Animator>(assets().animation);
    int released = 0;
    // Binds the same name that the Throw state's event was just shown to carry. The callback
    // counts instead of setting a flag, so an event that fires twice in one throw fails as well as
    // one that never fires.
    anim.bind_event("testUniformShoot", [&] { ++released; });
    world.step(1.0f / 60);
    // Idle is confirmed before the trigger is set, which makes the idle check after the throw
    // prove a round trip and not an animator that never left its first state.
    EXPECT_TRUE(anim.has_tag("idle"));
    anim.set_trigger("Shoot");
    // 90 steps of 1/60 s are 1.5 s, which must be long enough for the whole throw and the way back
    // to idle.
    for (int i = 0; i < 90; ++i)
        world.step(1.0f / 60);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(anim.has_tag("idle")) << "the throw returns to idle";
    anim.set_bool("BackWard", true);
    // After these 10 steps, about 0.17 s, the brace must still be playing. After the 30 that
    // follow, about 0.67 s in total, the walk must have begun. Changing the brace's length or its
    // transition beyond those two marks breaks one of the checks.
    for (int i = 0; i < 10; ++i)
        world.step(1.0f / 60);
    EXPECT_EQ(anim.current_state_name(), "Step_Back_Brace") << "the hitter stands a moment first";
    for (int i = 0; i < 30; ++i)
        world.step(1.0f / 60);
    EXPECT_EQ(anim.current_state_name(), "Walk_Backward");
    EXPECT_LT(anim.current_state()->root_motion.z, -1.0f) << "the walk carries the character backwards";
    // A bool parameter keeps its value until it is cleared, so the wish to walk back is withdrawn
    // before the win trigger is set. A single step must then be enough to reach the win state, and
    // likewise to return to idle after Restart.
    anim.set_bool("BackWard", false);
    anim.set_trigger("win");
    world.step(1.0f / 60);
    EXPECT_EQ(anim.current_tag(), "win");
    anim.set_trigger("Restart");
    world.step(1.0f / 60);
    EXPECT_TRUE(anim.has_tag("idle"));
}

// A game scene's tests start from an empty data folder of their own and fresh class-wide fields,
// and leave neither behind for the next test.
class GameScene : public ::testing::Test {
protected:
    // Runs before the test body, so when build_game is called there the data folder and the
    // class-wide fields already belong to this test.
    void SetUp() override {
        data_folder::set(dir.str());
        reset_game_statics();
    }
    // The test body's World is a local variable and is already destroyed at this point, so no live
    // object depends on the fields being reset. The folder setting is changed while dir still
    // exists, since members go later, with the fixture.
    void TearDown() override {
        reset_game_statics();
        data_folder::set("");
    }
    // GoogleTest makes a new fixture object for each test, so each test gets a folder of its own.
    testsupport::TempDir dir;
};

// What the window draws comes from the game: each of its states' poses and the ball's shadow.
TEST_F(GameScene, TheWindowIsToldEachStatesPoseWhatCastsAShadowAndWhatIsWorn) {
    World world;
    app::build_game(world, app::Options{});
    const auto* poses = world.subsystem<PoseMap>();
    ASSERT_NE(poses, nullptr);
    // Several states may share a pose: the brace before the walk back is drawn as idle, because
    // the figure stands still in it.
    const std::pair<const char*, PoseKind> expected[] = {{"Idle", PoseKind::idle},
                                                         {"Throw", PoseKind::throw_ball},
                                                         {"Step_Back_Brace", PoseKind::idle},
                                                         {"Walk_Backward", PoseKind::walk_back},
                                                         {"Win", PoseKind::win},
                                                         {"Lose", PoseKind::lose}};
    const AnimatorController& c = *assets().animation;
    // The count and the loop work as a pair. The loop fails when a listed state is missing from
    // the controller, and the count fails when the controller has a state that is not listed.
    EXPECT_EQ(c.states.size(), std::size(expected)) << "a new state needs its pose here and in build_game";
    for (const auto& [name, kind] : expected) {
        SCOPED_TRACE(name);
        const int i = c.state_index(name);
        ASSERT_GE(i, 0);
        EXPECT_EQ(poses->of(c.states[size_t(i)].name, c.states[size_t(i)].tag), kind);
    }
    Scene& scene = world.scene();
    scene.begin_load();
    SceneObject& root = scene.instantiate(content::make_character_template(assets(), false));
    scene.end_load();
    // Counting guards the loop: if no renderer carried the Ball tag, the shadow check would never
    // run and the test would pass without having looked at anything.
    int balls = 0;
    for (const MeshRenderer* r : root.get_components_in_children<MeshRenderer>(true)) {
        if (!r->object().compare_tag("Ball")) continue;
        ++balls;
        EXPECT_TRUE(r->casts_shadow) << r->object().name();
    }
    EXPECT_EQ(balls, 1) << "the ball in the player's hand";

    // What the figure wears rides the part it sits on, so it stays on through a jump or a nod.
    const std::pair<const char*, WornOn> worn[] = {{"Outfit_2_Cap", WornOn::head},
                                                   {"Outfit_8_Antlers", WornOn::head},
                                                   {"Outfit_5_Scarf", WornOn::chest},
                                                   {"Outfit_9_Cape", WornOn::chest},
                                                   {"Outfit_6_Backpack", WornOn::chest}};
    for (const auto& [outfit, part] : worn) {
        SCOPED_TRACE(outfit);
        // The name is a path from the character's root, for example "Character/Outfit_2_Cap".
        const SceneObject* o = root.find_child(std::string("Character/") + outfit);
        ASSERT_NE(o, nullptr);
        const auto pieces = o->get_components_in_children<MeshRenderer>(true);
        // An outfit without renderers would make the loop below pass with nothing checked, so an
        // empty list is a failure.
        ASSERT_FALSE(pieces.empty());
        for (const MeshRenderer* r : pieces)
            EXPECT_EQ(r->worn_on, part) << r->object().name();
    }
}

TEST(LevelTemplates, EverySubLevelHasARaisedTriggerNamedTarget) {
    World world;
    Scene& scene = world.scene();
    const auto levels = content::make_level_templates(assets());
    // Three levels and four sub-levels are minimums, not exact counts, so the catalogue can grow
    // without touching this test.
    ASSERT_GE(levels.size(), 3u);
    for (size_t l = 0; l < levels.size(); ++l) {
        SCOPED_TRACE("level " + std::to_string(l));
        SceneObject& scenery = scene.instantiate(levels[l].m_Level);
        EXPECT_NE(scenery.find_child("Ground"), nullptr);
        ASSERT_GE(levels[l].m_sub_level.size(), 4u);
        for (const Template& t : levels[l].m_sub_level) {
            // Sub-levels are built, checked and destroyed one at a time beside their level's
            // scenery, and the Target is looked up under the sub-level's own root, so each check
            // concerns the template named in the message.
            SceneObject& sub = scene.instantiate(t);
            SceneObject* target = sub.find_child("Target");
            ASSERT_NE(target, nullptr) << t.name();
            auto* volume = target->get_component<Collider>();
            ASSERT_NE(volume, nullptr);
            EXPECT_TRUE(volume->is_trigger());
            EXPECT_GT(volume->center().y, 1.0f) << "on a raised stand";
            scene.destroy(sub);
        }
        scene.destroy(scenery);
        world.step(1.0f / 60);
    }
}

// The whole game in one world, with its own data folder: what the first seconds put on stage.
TEST_F(GameScene, StartsOnTheMainMenuWithThreePlayers) {
    // Seeding before build_game makes the random draws the same on every run, so the check on the
    // opponents' two different names does not depend on chance.
    random::seed(11);
    {
        World world;
        app::build_game(world, app::Options{});
        // 90 steps of 1/60 s are 1.5 s of game time, and nobody gives any input, so the game
        // should still be on its menu.
        for (int i = 0; i < 90; ++i)
            world.step(1.0f / 60);

        ASSERT_NE(GameManager::Current_State, nullptr);
        EXPECT_STREQ(GameManager::Current_State->name(), "Game_MainMenu_State");
        // ASSERT, because slots 0 to 2 are indexed right below and slot 1 again for the throw at
        // the end.
        ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
        std::set<std::string> names;
        for (size_t id = 0; id < 3; ++id) {
            auto* p = dynamic_cast<Player_Controller*>(GameManager::Players_Instances[id]);
            ASSERT_NE(p, nullptr);
            // The human player sits in slot 1, with the opponents in 0 and 2. The throw below
            // relies on the same order.
            EXPECT_EQ(p->is_MainPlayer(), id == 1);
            // A set drops duplicates, so a size of 2 afterwards means that the two floating names
            // differ.
            if (id != 1) names.insert(p->m_Player_Ui_Manager->Floating_Name->text);
        }
        EXPECT_EQ(names.size(), 2u) << "two opponents, two identities";
        EXPECT_EQ(World_Level_Controller::instance->images.size(), 3u);

        ASSERT_NE(Camera_Follow::instance, nullptr);
        EXPECT_NE(Camera_Follow::instance->camera_brain, nullptr);
        EXPECT_EQ(Camera_Follow::instance->current_camera, Camera_Follow::instance->Game);
        EXPECT_EQ(world.scene().find_objects_of_type<InputTouch>().size(), 1u);
        auto* ambience = world.scene().find_object_of_type<Global_sound_Ambiance>();
        ASSERT_NE(ambience, nullptr);
        EXPECT_TRUE(ambience->audio_source->is_playing());
        EXPECT_TRUE(ambience->audio_source->loop());
        ASSERT_NE(world.service<Sky>().material(), nullptr);
        EXPECT_TRUE(world.service<Sky>().material()->sky.has_value());
        // 1/60 in single precision is a hair above 1/60 s, and the display truncates.
        EXPECT_EQ(world.scene().find("Fps")->get_component<Text>()->text, "59 fps");
        ASSERT_NE(Object_Pooling::instance, nullptr);
        EXPECT_NE(Object_Pooling::instance->Spawn_Effect("hit_sparks", Vec3(0.0f)), nullptr);
        EXPECT_NE(world.scene().find("Target"), nullptr);

        // A straight throw of the human player lands in the first target: the stand, the
        // volume and the path agree.
        auto* human = dynamic_cast<Player_Controller*>(GameManager::Players_Instances[1]);
        // Keeps every name the ball reports, not just the last, since it may touch other things
        // before or after the target within the time allowed.
        std::vector<std::string> entered;
        human->Parabola_ctr->oncollision.add(&entered, [&](std::string name) { entered.push_back(name); });
        // The aim is written directly, and then the method named by the Throw state's event is
        // called by hand. This tests the path, the stand and the volume without depending on input
        // or animation timing.
        human->m_targetrotation = vec3::forward;
        human->testUniformShoot();
        // 180 steps are 3 s, which must cover the ball's whole flight.
        for (int i = 0; i < 180; ++i)
            world.step(1.0f / 60);
        EXPECT_NE(std::find(entered.begin(), entered.end(), "Target"), entered.end());
    }
}

// No view shows a wall from behind: a view that would stand outside the lane (a winner near a side
// wall, a blend between two views) leaves the camera at the lane's edge, inside.
TEST_F(GameScene, TheCameraStaysInsideTheLaneWhateverTheViewAsks) {
    {
        World world;
        app::build_game(world, app::Options{});
        for (int i = 0; i < 30; ++i)
            world.step(1.0f / 60);
        Camera_Follow& rig = *Camera_Follow::instance;
        SceneObject& far = world.scene().create_object("far_off");
        // x = 40 is far beyond the side wall, which the last check puts at less than 12, so the
        // win view aimed at this object asks for a place outside the lane.
        far.transform().set_position({40.0f, 1.0f, -5.0f});
        rig.Change_Camera(rig.Win, &far);
        const content::CameraRoom room = content::camera_room();
        // Checks each frame for 2 s and not only the end, because the blend towards the new view
        // could leave the lane on its way. ASSERT stops at the first bad frame, which saves up to
        // 120 copies of the same failure.
        for (int i = 0; i < 120; ++i) {
            world.step(1.0f / 60);
            const Vec3 at = rig.transform().position();
            ASSERT_LE(at.x, room.max.x + 1e-4f) << "frame " << i;
            ASSERT_GE(at.y, room.min.y - 1e-4f) << "frame " << i;
        }
        // A camera that never moved would also have stayed inside, so this check makes sure that
        // it did travel towards the view and was held at the edge.
        EXPECT_NEAR(rig.transform().position().x, room.max.x, 1e-3f)
            << "at the wall, as near the view as it may";
        // The limit itself is checked too: with a room wider than the lane, the checks above would
        // pass and prove nothing.
        EXPECT_LT(room.max.x, 12.0f) << "inside the side wall";
    }
}

// A result lists only who played: the result screens' cards of hidden players (the opponents
// sit a bonus round out) leave their places empty; the play screens' cards stay.
TEST_F(GameScene, ResultCardsOfPlayersWhoSatOutAreLeftEmpty) {
    {
        World world;
        app::build_game(world, app::Options{});
        for (int i = 0; i < 30; ++i)
            world.step(1.0f / 60);
        ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
        SceneObject& canvas = *world.scene().find("Canvas");
        // Takes a path below the canvas. A missing card is reported, and the && then stops before
        // the null pointer is used. A card counts as shown when its image and its name text are
        // both enabled, which is a different question from whether its object is active.
        auto shown = [&](const std::string& card) {
            SceneObject* o = canvas.find_child(card);
            EXPECT_NE(o, nullptr) << card;
            return o && o->get_component<Image>()->enabled() &&
                   o->find_child("Name")->get_component<Text>()->enabled();
        };
        // The result screens are built hidden: show them so their cards refresh.
        for (const char* screen : {"GameWinner_Ui", "GameOver_Ui", "Game_Ui_Timer"})
            canvas.find_child(screen)->set_active(true);
        // The order matters: the cards are emptied first, and the second pass through the same
        // world proves that they fill again when the opponents return.
        for (bool hidden : {true, false}) {
            SCOPED_TRACE(hidden ? "opponents hidden" : "everybody back");
            // Ids 0 and 2 are the opponents. Id 1, the human player, is never hidden, so its card
            // is expected in both passes.
            for (int id : {0, 2})
                GameManager::Players_Instances[static_cast<size_t>(id)]->r_GameObject()->set_active(!hidden);
            // Gives the cards one frame to read the players' new state before they are examined.
            world.step(1.0f / 60);
            for (const char* prefix : {"Win", "Lose"}) {
                // For "Win" this gives "GameWinner_Ui/Result_Card/Scoreline/Win_Card_", and the
                // player's id is added below. The prefix is compared through std::string because
                // == on two char pointers would compare addresses, not letters.
                const std::string board =
                    std::string(prefix == std::string("Win") ? "GameWinner_Ui" : "GameOver_Ui") +
                    "/Result_Card/Scoreline/" + prefix + "_Card_";
                EXPECT_EQ(shown(board + "0"), !hidden) << prefix;
                EXPECT_TRUE(shown(board + "1")) << prefix;
                EXPECT_EQ(shown(board + "2"), !hidden) << prefix;
            }
            // Card 0 belongs to an opponent who is hidden in the first pass, so this is the case
            // in which the play screens must differ from the result screens.
            EXPECT_TRUE(shown("Game_Ui_Timer/Timer_Board/Timer_Card_0"))
                << "the play screens keep every card";
        }
    }
}

// The cards read their players every frame: an opponent's floating name and flag, the human
// player's own name ("You" before one is typed) and chip, everybody's hits; the lose screen names
// the winner by the winner's card name.
TEST_F(GameScene, CardsShowEachPlayersNameFlagAndHits) {
    {
        World world;
        app::build_game(world, app::Options{});
        for (int i = 0; i < 30; ++i)
            world.step(1.0f / 60);
        ASSERT_EQ(GameManager::Players_Instances.size(), 3u);
        SceneObject& canvas = *world.scene().find("Canvas");
        for (const char* screen : {"GameOver_Ui", "Game_Ui_Timer"})
            canvas.find_child(screen)->set_active(true);
        // The scores become 2, 3 and 4: all different and none zero, so a card that reads the
        // wrong player or was never refreshed shows a wrong number.
        for (int id = 0; id < 3; ++id)
            GameManager::Players_Instances[static_cast<size_t>(id)]->as_controller()->Score_count = id + 2;
        // The winner is an opponent, so the lose screen must take the floating name and cannot
        // pass by showing the human player's "You".
        GameManager::Winner_Id = 2;
        world.step(1.0f / 60);
        std::string rival_name;
        for (int id = 0; id < 3; ++id) {
            SCOPED_TRACE(id);
            Player_Controller& p = *GameManager::Players_Instances[static_cast<size_t>(id)]->as_controller();
            SceneObject* card =
                canvas.find_child("Game_Ui_Timer/Timer_Board/Timer_Card_" + std::to_string(id));
            ASSERT_NE(card, nullptr);
            const bool human = id == GameManager::mainPlayer;
            // For an opponent the lines below dereference the name display and the flag, so both
            // must exist. The human player's card uses neither.
            ASSERT_TRUE(human || (p.m_Player_Ui_Manager && p.m_Player_Ui_Manager->Player_Flag));
            const std::string name = human ? "You" : p.m_Player_Ui_Manager->Floating_Name->text;
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(card->find_child("Name")->get_component<Text>()->text, name);
            const std::string count = card->find_child("Count")->get_component<Text>()->text;
            // Compares the part before the slash, so "4/9" is read as "4". Without a slash, find
            // returns npos and substr keeps the whole text.
            EXPECT_EQ(count.substr(0, count.find('/')), std::to_string(id + 2));
            const Image& flag = *card->find_child("Flag")->get_component<Image>();
            if (human) {
                EXPECT_EQ(flag.picture, nullptr) << "the human player's card wears a chip";
            } else {
                EXPECT_NE(flag.picture, nullptr);
                EXPECT_EQ(flag.picture, p.m_Player_Ui_Manager->Player_Flag->picture);
            }
            if (id == 2) rival_name = name;
        }
        const Winner_Text* winner = world.scene().find_object_of_type<Winner_Text>();
        ASSERT_TRUE(winner && winner->text);
        EXPECT_EQ(winner->text->text, rival_name + " wins!");
    }
}

// Every veil (the consent question's, the pause's, the quit question's, the fade) covers the
// whole window, whatever its shape: no strip at the sides of a wide one or at the ends of a tall one.
TEST_F(GameScene, EveryVeilCoversTheWholeWindowAtAnyShape) {
    {
        World world;
        app::build_game(world, app::Options{});
        world.step(1.0f / 60);
        // Searches the trees of all the scene's roots by name, because the veils need not share a
        // parent. The visitor returns false once it has a match, to end the walk. It is handed
        // const objects, and the cast gives back write access to objects that this test's own
        // non-const world holds.
        auto find = [&](const std::string& name) {
            SceneObject* found = nullptr;
            for (SceneObject* root : world.scene().roots())
                root->visit_children_first(true, [&](const SceneObject& o) {
                    if (o.name() == name) found = const_cast<SceneObject*>(&o);
                    return found == nullptr;
                });
            return found;
        };
        // The shapes run from common landscape and portrait windows to extremes of about 20 to 1
        // and 1 to 20, where a veil sized for one fixed aspect ratio would leave strips uncovered.
        const Screen shapes[] = {{844, 390}, {1280, 720}, {320, 480}, {1080, 1920}, {4096, 200}, {200, 4096}};
        for (const char* name : {"Consent_Panel", "Pause_Panel", "Quit_Panel", "Fading_Image"}) {
            SCOPED_TRACE(name);
            SceneObject* veil = find(name);
            ASSERT_NE(veil, nullptr);
            veil->set_active(true);
            for (const Screen& shape : shapes) {
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
                // The size changes through the returned reference and the rectangle is read at
                // once, with no step between, so screen_rect() has to work from the current window
                // and not from the last frame's layout.
                world.screen() = shape;
                const auto box = veil->get_component<RectTransform>()->screen_rect();
                ASSERT_TRUE(box.has_value());
                // The veil may reach past the window but may fall short by at most half a pixel,
                // which absorbs rounding. In a 4096 x 200 window its right edge must be at 4095.5
                // or beyond.
                EXPECT_LE(box->min.x, 0.5f);
                EXPECT_LE(box->min.y, 0.5f);
                EXPECT_GE(box->min.x + box->size.x, static_cast<float>(shape.width) - 0.5f);
                EXPECT_GE(box->min.y + box->size.y, static_cast<float>(shape.height) - 0.5f);
            }
        }
    }
    // The world was local to the block that has just closed, so these fields are reset after its
    // objects are gone.
    reset_game_statics();
    data_folder::set("");
}

} // namespace
