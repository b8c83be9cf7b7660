// Touch input routing: the first finger's began, moved and ended reach every listener of every source.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"
#include "players/InputMouse.h"
#include "players/InputTouch.h"
#include "support/game_world.h"
#include "testing_mover_probe.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Heard {
    std::string event;
    Vec2 pos;
    // Positions are compared exactly, with no tolerance: the expected values are the same literals
    // the tests feed to the input, so a source that altered a position on its way would fail.
    friend bool operator==(const Heard&, const Heard&) = default;
};
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.event << "(" << h.pos.x << ", " << h.pos.y << ")";
}

// A listener as the players and the shop hand it over: three subscriber lists.
struct Listener {
    std::vector<Heard> heard;
    DelVoidVec began, moved, ended;
    // Each lambda keeps this, so a Listener has to stay where it was built: the lists of a copy
    // would still write into the heard of the original.
    Listener() {
        began.add(this, [this](Vec2 p) { heard.push_back({"began", p}); });
        moved.add(this, [this](Vec2 p) { heard.push_back({"moved", p}); });
        ended.add(this, [this](Vec2 p) { heard.push_back({"ended", p}); });
    }
    void subscribe_to_all() { InputMoth::Assign_ControlsToAllInput(began, moved, ended); }
};

class InputRouting : public ::testing::Test {
protected:
    InputTouch& add_touch_source() {
        return world.scene().create_object("input").add_component<InputTouch>();
    }
    void frame() { world.step(kFrame); }

    testsupport::GameWorld tw;
    World& world = tw.world();
    Input& input = world.input();
};

} // namespace

TEST_F(InputRouting, FirstFingerBeganMovedEnded) {
    add_touch_source();
    Listener player;
    frame();
    player.subscribe_to_all();

    input.touch_down(0, {10, 20});
    frame();
    frame(); // stationary: nothing
    input.touch_move(0, {15, 40});
    frame();
    // The finger lifts at a new place, (15, 60) after (15, 40). The expected list has no second
    // "moved" for that jump: the ended event carries the final position itself.
    input.touch_up(0, {15, 60});
    frame();
    frame(); // gone
    EXPECT_EQ(player.heard,
              (std::vector<Heard>{{"began", {10, 20}}, {"moved", {15, 40}}, {"ended", {15, 60}}}));

    player.heard.clear();
    input.touch_down(0, {30, 30});
    // Down and up both arrive before a frame has run, and neither may be lost. They are expected
    // in order, with no "moved" between them.
    input.touch_up(0, {30, 30});
    frame();
    frame();
    EXPECT_EQ(player.heard, (std::vector<Heard>{{"began", {30, 30}}, {"ended", {30, 30}}})) << "a tap";
}

TEST_F(InputRouting, CancelledTouchRaisesNothingAndSecondFingerIsIgnored) {
    add_touch_source();
    Listener player;
    frame();
    player.subscribe_to_all();

    input.touch_down(0, {10, 10});
    frame();
    input.touch_cancel(0);
    frame();
    frame();
    EXPECT_EQ(player.heard, (std::vector<Heard>{{"began", {10, 10}}}))
        << "a cancelled touch never ends a swipe";

    player.heard.clear();
    input.touch_down(0, {1, 1});
    input.touch_down(1, {500, 500});
    frame();
    input.touch_move(1, {500, 900});
    frame();
    input.touch_up(1, {500, 900});
    frame();
    // Finger 1 has moved and lifted by now without being heard. Finger 0 is still the tracked one,
    // so its own lift at (1, 2) ends the swipe.
    input.touch_up(0, {1, 2});
    frame();
    EXPECT_EQ(player.heard, (std::vector<Heard>{{"began", {1, 1}}, {"ended", {1, 2}}}));
}

TEST_F(InputRouting, SecondListenerIsSubscribedTwiceToASourceSeenTwice) {
    add_touch_source();
    Listener player, shop;
    frame();
    // The source stands once in the list after the first call and twice after the second. The
    // player is therefore subscribed once and the shop once per entry, which gives three events
    // for the player and six for the shop.
    player.subscribe_to_all();
    shop.subscribe_to_all();
    EXPECT_EQ(InputMoth::inputControlList.size(), 2u) << "the source stands twice in the list";

    input.touch_down(0, {5, 6});
    frame();
    input.touch_move(0, {7, 8});
    frame();
    input.touch_up(0, {9, 10});
    frame();
    EXPECT_EQ(player.heard, (std::vector<Heard>{{"began", {5, 6}}, {"moved", {7, 8}}, {"ended", {9, 10}}}));
    EXPECT_EQ(shop.heard, (std::vector<Heard>{{"began", {5, 6}},
                                              {"began", {5, 6}},
                                              {"moved", {7, 8}},
                                              {"moved", {7, 8}},
                                              {"ended", {9, 10}},
                                              {"ended", {9, 10}}}));
}

TEST_F(InputRouting, LateSourcesMouseSourcesAndSourcesOfAGoneSceneSayNothing) {
    Listener early;
    {
        // A source of a scene that has gone stays in the list; subscribing again must pass it by.
        World old_world;
        old_world.scene().create_object("old").add_component<InputTouch>();
        old_world.step(kFrame);
        // The listener outlives the world its source belongs to, so the end of the block leaves an
        // entry for a destroyed source in the list.
        early.subscribe_to_all();
    }
    ASSERT_EQ(InputMoth::inputControlList.size(), 1u);

    // When the player subscribes, the one live source is a mouse, so the touches below have no way
    // to reach it.
    world.scene().create_object("mouse").add_component<InputMouse>();
    frame();
    Listener player;
    player.subscribe_to_all();
    add_touch_source(); // after the subscription: nobody hears it
    frame();

    input.touch_down(0, {1, 1});
    frame();
    input.touch_up(0, {1, 5});
    frame();
    EXPECT_TRUE(player.heard.empty());
    EXPECT_TRUE(early.heard.empty());
}

TEST(TestingMover, AxesSlideTheObjectOnTheGround) {
    World world;
    SceneObject& o = add_keyboard_mover(world.scene());
    world.input().set_axis("Horizontal", 1.0f);
    world.input().set_axis("Vertical", -1.0f);
    world.step(0.1f);
    const Vec3 p = o.transform().position();
    // Speed 15 over 0.1 seconds makes 1.5 units. The input (1, -1) is scaled to length one first,
    // so each axis gets 1.5 / 1.414 = 1.06 and a diagonal is no faster than a straight move.
    const float step = 15.0f * 0.1f / std::sqrt(2.0f);
    EXPECT_NEAR(p.x, step, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, -step, 1e-4f);

    world.input().set_axis("Horizontal", 0.0f);
    world.input().set_axis("Vertical", 0.0f);
    world.step(0.1f);
    EXPECT_NEAR(o.transform().position().x, step, 1e-4f) << "still axes leave it where it is";
}
