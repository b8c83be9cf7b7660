// Score rows clear themselves; opponents wear their identity and the human player a catalogue body.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "flow/GameManager.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text3d.h"
#include "platform/world.h"
#include "score/Player_Ui_Manager.h"
#include "score/Single_Player_Score.h"
#include "support/game_world.h"

using namespace engine;

namespace {

// Counts by the component's enabled flag, not by whether the object is active, because a cleared
// mark stays active and is only left undrawn.
int lit(const Single_Player_Score& row) {
    int n = 0;
    for (const Image* mark : row.score_Image)
        n += mark->enabled() ? 1 : 0;
    return n;
}

// The test never fills score_Image: the row has to collect its marks from its children by the end
// of the first frame.
TEST(Single_Player_Score, FindsItsActiveMarksAndClearsThemOnEveryActivation) {
    World world;
    SceneObject& row_object = world.scene().create_object("row");
    auto& row = row_object.add_component<Single_Player_Score>();
    for (int i = 0; i < 5; ++i)
        world.scene().create_object("mark", &row_object).add_component<Image>();
    // An inactive image at the first frame is not a mark.
    SceneObject& spare = world.scene().create_object("spare", &row_object);
    spare.add_component<Image>();
    // This has to happen before the first step, since that is when the marks are collected.
    spare.set_active(false);
    world.step(1.0f / 60);

    // Six images hang under the row and the inactive one is left out. ASSERT stops the test here
    // on a wrong size, because index 4 is read further down.
    ASSERT_EQ(row.score_Image.size(), 5u);
    EXPECT_EQ(lit(row), 0);

    for (Image* mark : row.score_Image)
        mark->set_enabled(true);
    // No step follows the switch off and on, so the clearing must happen during the activation
    // itself.
    row_object.set_active(false);
    row_object.set_active(true);
    EXPECT_EQ(lit(row), 0);
    EXPECT_TRUE(row.score_Image[4]->object().active_self()) << "marks stay in place, only undrawn";
}

class PlayerLook : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& cam = world.scene().create_object("Main Camera");
        // The tag is the only link to this camera: no test hands it to the player, yet the
        // overhead canvas must end up pointing at it.
        cam.set_tag(Camera::kMainTag);
        camera = &cam.add_component<Camera>();

        SceneObject& player = world.scene().create_object("player");
        look = &player.add_component<Player_Ui_Manager>();
        body = &world.scene().create_object("body", &player).add_component<MeshRenderer>();
        // Tests see whether a body was dressed by comparing material pointers with this shared
        // template, so it must be in place before each call under test.
        body->material = template_body;
        SceneObject& overhead = world.scene().create_object("overhead", &player);
        look->Player_OverHead = &overhead.add_component<Canvas>();
        look->Player_OverHead->mode = CanvasMode::world;
        look->Player_Flag = &world.scene().create_object("flag", &overhead).add_component<Image>();
        look->Floating_Name = &world.scene().create_object("name", &overhead).add_component<Text3D>();
    }
    // Each call makes a new picture and a new material, so comparing pointers tells two identities
    // apart even if their names or colours were the same.
    Player_OBject identity(const std::string& name, Color c) {
        return {name, 0, std::make_shared<Picture>(name, 4, 4, c), Material::make(name, c)};
    }

    // Must stay declared above the world reference, which is bound to it when the members are
    // initialised in order.
    testsupport::GameWorld tw;
    World& world = tw.world();
    Camera* camera = nullptr;
    Player_Ui_Manager* look = nullptr;
    MeshRenderer* body = nullptr;
    MaterialPtr template_body = Material::make("template", colors::white);
};

TEST_F(PlayerLook, AnOpponentWearsItsIdentity) {
    const Player_OBject who = identity("Brindle", colors::red);
    // Set_Player_Visual has two forms: this one takes an identity and dresses opponents, while the
    // one without an identity dresses the human player from the manager's catalogue.
    look->Set_Player_Visual(who, false, true, body);
    EXPECT_EQ(look->Floating_Name->text, "Brindle");
    EXPECT_EQ(look->Player_Flag->picture, who.Flag_Sprite);
    EXPECT_EQ(body->material, who.mats);
    EXPECT_EQ(look->Player_OverHead->world_camera.get(), camera);
}

TEST_F(PlayerLook, CallsThatAreNotTheirsChangeNothing) {
    // With no manager there is no catalogue to draw from, so the human form has to turn these
    // calls away before it needs one.
    GameManager::instance = nullptr;
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Player_OBject who = identity("Brindle", colors::red);
    const Case cases[] = {
        {"opponent form for the human player", [&] { look->Set_Player_Visual(who, true, false, body); }},
        {"human form asked to reset", [&] { look->Set_Player_Visual(true, true, body); }},
        {"human form for an opponent", [&] { look->Set_Player_Visual(false, false, body); }},
    };
    // All cases share one untouched player. None may change anything, so no state has to be
    // restored between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(body->material, template_body);
        EXPECT_TRUE(look->Player_OverHead->object().active_self());
        EXPECT_EQ(look->Floating_Name->text, "");
        EXPECT_EQ(look->Player_Flag->picture, nullptr);
    }
}

TEST_F(PlayerLook, TheHumanPlayerHidesTheOverheadAndWearsACatalogueBody) {
    SceneObject& gm_object = world.scene().create_object("GameManager");
    gm_object.set_active(false); // its on_start would build the states; only the catalogue matters here
    auto& gm = gm_object.add_component<GameManager>();
    // Set by hand because the manager's object is kept inactive.
    GameManager::instance = &gm;
    const Color palette[] = {colors::red, colors::green, colors::blue};
    for (int i = 0; i < 3; ++i)
        gm.m_player_Object_static.push_back(identity("id" + std::to_string(i), palette[i]));

    std::set<Material*> seen;
    // The fixed seed makes the draws repeatable. With three equally likely identities, 60 draws
    // would miss one with a chance of about 3 * (2/3)^60, which is below one in a billion.
    random::seed(7);
    for (int i = 0; i < 60; ++i) {
        // Putting the template back each time means that a call which did nothing would fail the
        // catalogue check instead of passing on the previous body.
        body->material = template_body;
        look->Set_Player_Visual(true, false, body);
        bool from_catalogue = false;
        for (const auto& who : gm.m_player_Object_static)
            from_catalogue |= body->material == who.mats;
        ASSERT_TRUE(from_catalogue);
        // Raw pointers are enough here, as the catalogue keeps all three materials alive and their
        // addresses therefore stay distinct.
        seen.insert(body->material.get());
    }
    EXPECT_EQ(seen.size(), 3u) << "every identity can be drawn";
    EXPECT_FALSE(look->Player_OverHead->object().active_self());
}

} // namespace
