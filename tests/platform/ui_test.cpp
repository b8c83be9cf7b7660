// UI toolkit: canvas scaling, element boxes, clicks and hit tests, input fields, draw list, script commands.
//
// Sections: canvas scaling and element boxes | clicks | input field | draw list | click command |
// tweens
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_commands.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"

namespace engine {
namespace {

// One frame at 60 steps a second. Tests count time in whole steps of it, so a 0.5 s tween takes 30
// steps.
constexpr float kDt = 1.0f / 60.0f;

// Compares a box to within a thousandth of a pixel, since the canvas scale leaves values such as
// 511.875 in floating point. The ASSERT keeps an empty optional from being dereferenced, but it
// leaves this helper alone: the calling test runs on after a failure. Failures are reported at
// these lines, so callers in a loop name their case with SCOPED_TRACE.
void expect_rect(const std::optional<UiRect>& actual, UiRect expected) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual->min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual->size.x, expected.size.x, 1e-3f);
    EXPECT_NEAR(actual->size.y, expected.size.y, 1e-3f);
}

// Any component can be the camera of a world canvas; the projection is the application's.
class StandInCamera : public Component {};

// A 1080 x 1920 screen, so one canvas unit is one pixel and the numbers read directly.
class UiTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so screen size, canvas and clicks never carry
    // over from one test to the next. Tests that need another screen size assign world.screen()
    // again.
    UiTest() {
        world.screen() = {1080, 1920};
        canvas = &world.scene().create_object("Canvas").add_component<Canvas>();
    }

    // An image element with its pivot at `center`, measured from the canvas's bottom-left corner.
    SceneObject& element(const std::string& name, Vec2 center, Vec2 size, SceneObject* parent = nullptr) {
        // With a parent given, the anchor keeps its default, the middle of the parent's box, so
        // `center` is then an offset from the parent's centre: {0, 0} under B at (400, 300) lands
        // on (400, 300).
        SceneObject& o = world.scene().create_object(name, parent ? parent : &canvas->object());
        auto& rect = o.add_component<RectTransform>();
        rect.size = size;
        if (!parent) rect.anchor = Vec2{0.0f};
        rect.set_anchored_position(center);
        o.add_component<Image>();
        return o;
    }

    // The listener captures `name` by value, so it stays valid after the caller's string is gone.
    // `clicks` thus holds element names in the order the clicks came, and two buttons of one name
    // can't be told apart there.
    Button& button(const std::string& name, Vec2 center, Vec2 size, SceneObject* parent = nullptr) {
        auto& b = element(name, center, size, parent).add_component<Button>();
        b.on_click.add(&b, [this, name] { clicks.push_back(name); });
        return b;
    }

    void tap(Vec2 p) { press_release(p, p); }
    // Press and release each get their own step, so the UI handles the press in one frame and the
    // release in the next. Tests that look at the state in between, or move the finger, feed the
    // touch events by hand.
    void press_release(Vec2 down, Vec2 up) {
        world.input().touch_down(0, down);
        world.step(kDt);
        world.input().touch_up(0, up);
        world.step(kDt);
    }

    World world;
    // Points to a component owned by the world's scene; the fixture doesn't delete it.
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
};

// ---- canvas scaling and element boxes ----

struct ScalingCase {
    // One row of the table below: the screen and canvas setting, the box's layout values in canvas
    // units, and the box expected in screen pixels, given as its lower left corner and size.
    const char* name;
    Screen screen;
    CanvasScaling scaling;
    Vec2 anchor, pivot, position, size;
    UiRect expected;
};

// The scale is the smaller of width / 1080 and height / 1920. On the square screen that is min(1,
// 0.5625), so 100 units become 56.25 pixels. `expand` lets the canvas fill the screen, putting the
// right edge at 1080 and the box at 1080 - 56.25 = 1023.75. `fit` centres a 1080 x 1920 area
// instead: 607.5 pixels wide, its right edge at 843.75, the box at 787.5. On the tall screen `fit`
// leaves 240 pixels below, hence 240 + 50 = 290.
TEST_F(UiTest, ScreenRectFollowsTheReferenceResolution) {
    const ScalingCase cases[] = {
        {"reference screen",
         {1080, 1920},
         CanvasScaling::expand,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {{490, 910}, {100, 100}}},
        {"half size",
         {540, 960},
         CanvasScaling::expand,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {{245, 455}, {50, 50}}},
        {"half size, corner",
         {540, 960},
         CanvasScaling::expand,
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 100},
         {{5, 10}, {50, 50}}},
        {"square, centre",
         {1080, 1080},
         CanvasScaling::expand,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {{511.875f, 511.875f}, {56.25f, 56.25f}}},
        {"square, top-right, expand",
         {1080, 1080},
         CanvasScaling::expand,
         {1, 1},
         {1, 1},
         {0, 0},
         {100, 100},
         {{1023.75f, 1023.75f}, {56.25f, 56.25f}}},
        {"square, top-right, fit",
         {1080, 1080},
         CanvasScaling::fit,
         {1, 1},
         {1, 1},
         {0, 0},
         {100, 100},
         {{787.5f, 1023.75f}, {56.25f, 56.25f}}},
        {"tall, bottom edge, expand",
         {1080, 2400},
         CanvasScaling::expand,
         {0.5f, 0},
         {0.5f, 0},
         {0, 50},
         {200, 100},
         {{440, 50}, {200, 100}}},
        {"tall, bottom edge, fit",
         {1080, 2400},
         CanvasScaling::fit,
         {0.5f, 0},
         {0.5f, 0},
         {0, 50},
         {200, 100},
         {{440, 290}, {200, 100}}},
    };
    // One box serves all the cases and no step runs between them, so screen_rect() has to work
    // from the current screen, scaling and layout values rather than from a box stored by an
    // earlier frame.
    SceneObject& o = world.scene().create_object("Box", &canvas->object());
    auto& rect = o.add_component<RectTransform>();
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.screen() = c.screen;
        canvas->scaling = c.scaling;
        rect.anchor = c.anchor;
        rect.pivot = c.pivot;
        rect.size = c.size;
        rect.set_anchored_position(c.position);
        expect_rect(rect.screen_rect(), c.expected);
    }
}

// The panel's own scale halves its 400 x 200 box about its pivot, giving (540, 910) to (740,
// 1010). The badge hangs from the top right corner: its offset of -10 and its size of 40 are
// halved too, so its corner is at (735, 1005) and its box starts at (715, 985).
TEST_F(UiTest, ChildBoxesFollowTheirParentsScaleAndSkipPlainGroups) {
    SceneObject& panel = element("Panel", {640, 960}, {400, 200});
    panel.transform().set_local_scale(Vec3{0.5f});
    // A grouping object without a box passes its parent's box on; its position plays no part.
    SceneObject& group = world.scene().create_object("Group", &panel);
    // Far off on purpose: if the group's position counted, the badge would land hundreds of pixels
    // away from the box expected below.
    group.transform().set_local_position({999, 999, 0});
    SceneObject& badge = element("Badge", {-10, -10}, {40, 40}, &group);
    auto* rect = badge.get_component<RectTransform>();
    // Anchor and pivot change after element() has set the position. The -10, -10 stays as it is
    // and is now measured from the panel's top right corner to the badge's own.
    rect->anchor = {1, 1};
    rect->pivot = {1, 1};

    expect_rect(panel.get_component<RectTransform>()->screen_rect(), {{540, 910}, {200, 100}});
    expect_rect(rect->screen_rect(), {{715, 985}, {20, 20}});

    // Switching off the canvas object leaves the boxes under it without a screen box at once, with
    // no step in between.
    canvas->object().set_active(false);
    EXPECT_FALSE(rect->screen_rect().has_value());
}

TEST_F(UiTest, WorldCanvasProjectsThroughItsCamera) {
    // A stand-in camera: 10 pixels a metre around (500, 500); nothing behind z = 0 is seen.
    auto& camera = world.scene().create_object("Camera").add_component<StandInCamera>();
    // The return type is written out because the two returns, nullopt and a Vec2, would not deduce
    // to one type. The lambda holds `camera` by reference, which is a local of this test, so the
    // world must not project through it after the test body ends.
    world.service<UiSystem>().set_world_to_screen([&](const Component& cam, Vec3 p) -> std::optional<Vec2> {
        EXPECT_EQ(&cam, &camera);
        if (p.z < 0.0f) return std::nullopt;
        return Vec2{500.0f + 10.0f * p.x, 500.0f + 10.0f * p.y};
    });
    SceneObject& overhead = world.scene().create_object("Overhead");
    auto& panel = overhead.add_component<Canvas>();
    panel.mode = CanvasMode::world;
    panel.world_size = {100, 50};
    overhead.transform().set_position({0, 0, 5});
    // At a scale of 0.01 the 100 x 50 flag is 1 m by 0.5 m in the world. Ten pixels a metre make
    // that 10 x 5 pixels around (500, 500), so the box starts at (495, 497.5).
    overhead.transform().set_local_scale(Vec3{0.01f});
    SceneObject& flag = world.scene().create_object("Flag", &overhead);
    flag.add_component<RectTransform>().size = {100, 50};
    flag.add_component<Image>();
    auto& b = flag.add_component<Button>();
    int clicked = 0;
    b.on_click.add(&clicked, [&] { ++clicked; });

    auto* rect = flag.get_component<RectTransform>();
    EXPECT_FALSE(rect->screen_rect().has_value()) << "no camera draws it yet";
    panel.world_camera = camera;
    expect_rect(rect->screen_rect(), {{495, 497.5f}, {10, 5}});
    // Hit testing goes through the same projection: the tap is in screen pixels and meets the flag
    // where the camera shows it.
    tap({500, 500});
    EXPECT_EQ(clicked, 1);

    // Behind the camera the flag has no screen box, so the same tap meets nothing and the count
    // stays at 1.
    overhead.transform().set_position({0, 0, -1});
    EXPECT_FALSE(rect->screen_rect().has_value());
    tap({500, 500});
    EXPECT_EQ(clicked, 1);
}

// No projection is set here, unlike in the test above: a Camera component works with the world's
// default one.
TEST_F(UiTest, WorldCanvasSeenByTheEngineCameraWithoutSetup) {
    auto& camera = world.scene().create_object("Main Camera").add_component<Camera>();
    SceneObject& overhead = world.scene().create_object("Overhead");
    auto& panel = overhead.add_component<Canvas>();
    panel.mode = CanvasMode::world;
    panel.world_camera = camera;
    overhead.transform().set_position({0, 0, 10});
    overhead.transform().set_local_scale(Vec3{0.01f});
    SceneObject& flag = world.scene().create_object("Flag", &overhead);
    flag.add_component<RectTransform>().size = {20, 20};

    // The flag lies on the camera's axis, so its centre falls on the middle of the 1080 x 1920
    // screen whatever the field of view. That is why the centre is checked and not the size.
    const std::optional<UiRect> rect = flag.get_component<RectTransform>()->screen_rect();
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->center().x, 540.0f, 0.01f);
    EXPECT_NEAR(rect->center().y, 960.0f, 0.01f);
    camera.transform().set_rotation(from_euler(0, 180, 0)); // looking away
    EXPECT_FALSE(flag.get_component<RectTransform>()->screen_rect().has_value());
}

// ---- clicks ----

TEST_F(UiTest, TopMostElementTakesTheClick) {
    button("A", {300, 300}, {200, 200});
    SceneObject& b = button("B", {400, 300}, {200, 200}).object(); // later sibling, drawn over A
    button("C", {0, 0}, {40, 40}, &b);                             // child of B, drawn over it
    SceneObject& second = world.scene().create_object("Second");
    auto& second_canvas = second.add_component<Canvas>();
    second_canvas.sort_order = -1;
    SceneObject& d = world.scene().create_object("D", &second);
    d.add_component<RectTransform>().size = {100, 100};
    // A local position counts from the canvas's middle under the default anchor: 540 - 140 = 400
    // and 960 - 660 = 300.
    d.transform().set_local_position({-140, -660, 0}); // centre (400, 300), under B's centre
    d.add_component<Image>();
    d.add_component<Button>().on_click.add(&d, [&] { clicks.push_back("D"); });

    tap({250, 300}); // A alone
    tap({350, 300}); // A and B
    tap({400, 300}); // B, C and the lower canvas
    tap({440, 300}); // B and the lower canvas
    second_canvas.sort_order = 1;
    tap({440, 300});
    tap({700, 700}); // nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B", "C", "B", "D"}));
    // The touch is not consumed: the game's input sources see every press.
    world.input().touch_down(0, {400, 300});
    world.step(kDt);
    ASSERT_EQ(world.input().touch_count(), 1);
    EXPECT_EQ(world.input().touch(0).phase, TouchPhase::began);
}

// One way to switch off the upper of two buttons, and the clicks expected from a tap on both. The
// lambdas in the table capture nothing, which lets them convert to a plain function pointer.
struct TopStateCase {
    const char* name;
    void (*switch_off)(SceneObject& top);
    std::vector<std::string> expected;
};

// What counts is whether the graphic can be hit. With the object, the image or its raycast target
// off, the tap passes to the button below. With the graphic on and the button off, the tap still
// stops at the top element and nobody is clicked.
TEST_F(UiTest, SwitchedOffTopElementLetsThroughOrBlocks) {
    const TopStateCase cases[] = {
        {"inactive", [](SceneObject& o) { o.set_active(false); }, {"Below"}},
        {"image disabled", [](SceneObject& o) { o.get_component<Image>()->set_enabled(false); }, {"Below"}},
        {"not a raycast target",
         [](SceneObject& o) { o.get_component<Image>()->raycast_target = false; },
         {"Below"}},
        // A greyed-out control still covers what lies under it.
        {"not interactable", [](SceneObject& o) { o.get_component<Button>()->set_interactable(false); }, {}},
        {"button disabled", [](SceneObject& o) { o.get_component<Button>()->set_enabled(false); }, {}},
    };
    for (const TopStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        SceneObject& below = button("Below", {300, 300}, {200, 200}).object();
        // Same box as Below, but created later, so it is drawn on top and takes the tap first.
        SceneObject& top = button("Top", {300, 300}, {200, 200}).object();
        c.switch_off(top);
        tap({300, 300});
        EXPECT_EQ(clicks, c.expected);
        // Both go before the next case builds its own pair at the same spot; leftovers would lie
        // under the new buttons and could catch a tap meant to hit nothing.
        world.scene().destroy(below);
        world.scene().destroy(top);
        world.step(kDt);
    }
}

TEST_F(UiTest, PressAndReleaseMustMeetOnTheSameControl) {
    Button& a = button("A", {200, 200}, {100, 100});
    button("B", {600, 200}, {100, 100});
    const Color pressed_tint = a.pressed_tint;

    press_release({200, 200}, {600, 200});
    EXPECT_TRUE(clicks.empty()) << "down on A, up on B";

    world.input().touch_down(0, {200, 200});
    world.step(kDt);
    // The pressed state can be seen between the two touch events: the system names the control
    // held down, and its graphic carries the pressed tint until the release.
    EXPECT_EQ(world.service<UiSystem>().pressed(), &a);
    EXPECT_EQ(a.target_graphic->state_tint(), pressed_tint);
    // 25 pixels from the press, inside the 32.4 pixel slop, and still on A, whose box runs from
    // 150 to 250. The release at (210, 190) is about 14 pixels off, so the click counts.
    world.input().touch_move(0, {225, 200}); // a finger that is not quite still
    world.step(kDt);
    world.input().touch_up(0, {210, 190});
    world.step(kDt);
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    EXPECT_EQ(a.target_graphic->state_tint(), a.normal_tint);

    world.input().touch_down(0, {200, 200});
    world.step(kDt);
    world.input().touch_cancel(0);
    world.step(kDt);
    EXPECT_EQ(clicks, std::vector<std::string>{"A"}) << "a cancelled touch clicks nothing";
    EXPECT_FALSE(a.pressed());
}

// The drag slop is 3% of the screen's width: 32.4 pixels here. A finger that went farther is
// dragging what lies under it (a page of items), and its release clicks nothing, even back where it
// went down; the pressed look goes as soon as it is past the slop.
TEST_F(UiTest, ADragPastTheSlopClicksNothing) {
    Button& a = button("A", {300, 300}, {400, 400});
    // The button spans 100 to 500 both ways, so each point in the table stays on it and the slop
    // alone decides. Distance is taken from where the finger went down, not along its path: the
    // wobble travels over 100 pixels in all but is never more than 30 away, and it clicks.
    const struct {
        const char* what;
        std::vector<Vec2> moves; // after the press at (300, 300); the last one is the release
        bool clicks;
    } cases[] = {
        {"a tap", {{300, 300}}, true},
        {"a wobble inside the slop", {{320, 310}, {280, 290}, {330, 300}}, true},
        {"dragged 60 px and back", {{240, 300}, {300, 300}}, false},
        {"dragged just past the slop and back", {{300, 333}, {300, 300}}, false},
        {"let go 40 px away, no move seen before", {{340, 300}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        world.input().touch_down(0, {300, 300});
        world.step(kDt);
        // Runs over all but the last entry, which is the release. A case with one entry sends no
        // move, so the release itself has to be measured against the slop.
        for (size_t i = 0; i + 1 < c.moves.size(); ++i) {
            world.input().touch_move(0, c.moves[i]);
            world.step(kDt);
            // The pressed look must be gone in the very frame that passes the slop, while the
            // finger is still down.
            if (glm::length(c.moves[i] - Vec2{300, 300}) > 32.4f) {
                EXPECT_FALSE(a.pressed());
            }
        }
        world.input().touch_up(0, c.moves.back());
        world.step(kDt);
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
        EXPECT_EQ(a.target_graphic->state_tint(), a.normal_tint);
    }
}

// The drawing buffer halves (a browser zoom, a phone turned) between the finger's down and up: the
// button, laid out again, is still under the finger, and the resize alone is no drag. Slop at the
// new size is 16.2 pixels.
TEST_F(UiTest, AResizeDuringAPressIsNoDrag) {
    Button& a = button("A", {300, 300}, {400, 400});
    // At half size the button's centre is (150, 150) and its box runs from 50 to 250, so the 40
    // pixel drags stay on it and fail by the slop alone. The press at (300, 300) has to be brought
    // to (150, 150) as well: measured from the old point, a finger let go at (150, 150) would seem
    // to have gone 212 pixels.
    const struct {
        const char* what;
        std::vector<Vec2> moves; // after the resize; the last one is the release
        bool clicks;
    } cases[] = {
        {"let go where it went down", {{150, 150}}, true},
        {"moved with the resize, then let go", {{150, 150}, {155, 150}}, true},
        {"dragged 40 px at the new size", {{190, 150}}, false},
        {"moved 40 px at the new size and back", {{150, 190}, {150, 150}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        // Back to full size before each press, as the previous case left the screen halved.
        world.screen() = {1080, 1920};
        world.input().touch_down(0, {300, 300});
        world.step(kDt);
        ASSERT_TRUE(a.pressed());
        // The size changes with the finger down and no step of its own, so the UI first meets the
        // new size together with the next touch event.
        world.screen() = {540, 960};
        for (size_t i = 0; i + 1 < c.moves.size(); ++i) {
            world.input().touch_move(0, c.moves[i]);
            world.step(kDt);
        }
        world.input().touch_up(0, c.moves.back());
        world.step(kDt);
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
        EXPECT_FALSE(a.pressed());
    }
}

// A touch that goes down on any raycast target is the UI's for as long as it lasts, so that what
// plays in the world leaves it alone; one on open ground, or on a graphic that lets touches
// through, is not.
TEST_F(UiTest, ATouchThatWentDownOnTheUiIsMarkedAsItsUntilItLifts) {
    button("Button", {200, 200}, {100, 100});
    element("Panel", {600, 200}, {200, 200});
    element("Label", {200, 800}, {200, 100}).get_component<Image>()->raycast_target = false;
    const struct {
        const char* what;
        Vec2 down;
        bool on_ui;
    } cases[] = {
        {"a button", {200, 200}, true},
        {"a panel without a control", {600, 200}, true},
        {"a graphic that lets touches through", {200, 800}, false},
        {"open ground", {900, 1500}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.input().touch_down(0, c.down);
        world.step(kDt);
        ASSERT_EQ(world.input().touch_count(), 1);
        EXPECT_EQ(world.input().touch(0).on_ui, c.on_ui);
        // (1000, 1800) is open ground, so a mark worked out anew from the finger's present place
        // would turn false for the button and the panel.
        world.input().touch_move(0, {1000, 1800}); // dragged away: still the same press
        world.step(kDt);
        EXPECT_EQ(world.input().touch(0).on_ui, c.on_ui);
        world.input().touch_up(0, {1000, 1800});
        world.step(kDt);
        world.step(kDt);
    }
    // The next press starts afresh.
    world.input().touch_down(0, {900, 1500});
    world.step(kDt);
    EXPECT_FALSE(world.input().touch(0).on_ui);
}

// Listeners run in the order they were added. Adding a second one under the same owner doesn't
// replace the first, so the tap gives 1, 2, 1.
TEST_F(UiTest, ButtonCallsItsListenersInOrder) {
    auto& b = element("Start", {200, 200}, {100, 100}).add_component<Button>();
    std::vector<int> calls;
    // Just two distinct addresses to serve as owners; their values play no part.
    const int first = 0, second = 0;
    b.on_click.add(&first, [&] { calls.push_back(1); });
    b.on_click.add(&second, [&] { calls.push_back(2); });
    b.on_click.add(&first, [&] { calls.push_back(1); });
    tap({200, 200});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));

    b.set_interactable(false);
    // click() reports whether it went through. The refused one calls no listener, so the tap's
    // three calls and the accepted click's three make the six counted below.
    EXPECT_FALSE(b.click());
    b.set_interactable(true);
    EXPECT_TRUE(b.click());
    EXPECT_EQ(calls.size(), 6u);
}

// ---- input field ----

class UiInputFieldTest : public UiTest {
protected:
    // The field covers x from 240 to 840 and y from 950 to 1050: a tap at (540, 1000) focuses it
    // and one at (100, 100) misses it. The typed text and the placeholder are separate Text
    // components on child objects, which the field is pointed to by hand.
    UiInputFieldTest() {
        SceneObject& o = element("yourName", {540, 1000}, {600, 100});
        SceneObject& shown = world.scene().create_object("Text", &o);
        SceneObject& hint = world.scene().create_object("Placeholder", &o);
        field = &o.add_component<InputField>();
        field->text_component = shown.add_component<Text>();
        field->placeholder = hint.add_component<Text>();
        field->on_value_changed.add(this, [this](const std::string& t) { changes.push_back(t); });
    }

    // The whole string arrives in one step, so several characters typed together raise one change
    // event: "Bob" and not "B", "Bo", "Bob".
    void type(std::string_view text) {
        world.input().type_text(text);
        world.step(kDt);
    }
    // The key's release is queued without a step and is handled with whatever the test steps next.
    // The press has had its step already, so its effect can be checked right after the call.
    void press(Key key) {
        world.input().key_event(key, true);
        world.step(kDt);
        world.input().key_event(key, false);
    }

    InputField* field = nullptr;
    std::vector<std::string> changes;
};

TEST_F(UiInputFieldTest, ClickFocusesAndTypingRaisesTheChangeEvent) {
    type("lost");
    EXPECT_EQ(field->text(), "") << "typing before any focus goes nowhere";
    EXPECT_TRUE(field->placeholder->object().active_self());

    tap({540, 1000});
    ASSERT_TRUE(field->focused());
    // The newline is dropped from the text. The field keeps its focus all the same, as the
    // backspaces that follow still reach it.
    type("Bob\n");
    press(Key::backspace);
    EXPECT_EQ(field->text(), "Bo");
    EXPECT_EQ(field->text_component->text, "Bo");
    EXPECT_FALSE(field->placeholder->object().active_self());
    press(Key::backspace);
    press(Key::backspace);
    press(Key::backspace); // already empty: no event
    EXPECT_TRUE(field->placeholder->object().active_self());
    // Four backspaces follow "Bob" but only three change the text, so with the typing there are
    // four events.
    EXPECT_EQ(changes, (std::vector<std::string>{"Bob", "Bo", "B", ""}));

    tap({100, 100}); // a press elsewhere ends the editing
    EXPECT_FALSE(field->focused());
    type("x");
    EXPECT_EQ(field->text(), "");
}

TEST_F(UiInputFieldTest, FocusSelectsTheWholeTextSoTypingReplacesIt) {
    field->set_text("Your Name");
    // Focusing marks the whole text as selected without changing it. The next input, typed or
    // backspace, acts on the selection and ends it.
    tap({540, 1000});
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(field->all_selected());
    type("Al");
    EXPECT_EQ(field->text(), "Al") << "the first key replaces the whole text, the next ones add";
    EXPECT_FALSE(field->all_selected());

    tap({100, 100});
    tap({540, 1000});
    EXPECT_TRUE(field->all_selected()) << "every new focus selects again";
    press(Key::backspace);
    EXPECT_EQ(field->text(), "") << "a backspace clears the selection";
    EXPECT_EQ(changes.back(), "");
}

// The limit and backspace() work on characters, not bytes: "héllo" is five characters in six
// bytes, and a backspace over é takes both of its bytes. With "h" left there is room for four
// more, so the fifth é is cut. These calls go straight to the field and need no focus.
TEST_F(UiInputFieldTest, CharacterLimitCountsCharacters) {
    field->character_limit = 5;
    // A hex escape in C++ takes in as many hex digits as follow it. Here it is followed by l and
    // r, which aren't hex digits; before a letter from a to f the literal would have to be split.
    field->set_text("h\xC3\xA9llo w\xC3\xB6rld"); // "héllo wörld"
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    field->backspace();
    field->backspace();
    field->backspace();
    field->backspace();
    EXPECT_EQ(field->text(), "h");
    field->append("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(field->text(), "h\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

// The commands return nullopt on success and a message otherwise; the message quotes the text that
// could not be typed. Both act at once: no step runs in this test, yet the click gives focus and
// the typing raises its event.
TEST_F(UiInputFieldTest, TypeCommandNeedsAFocusedField) {
    const std::optional<std::string> error = type_text(world, "Ann");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("\"Ann\""), std::string::npos) << *error;

    ASSERT_EQ(click_by_name(world, "yourName"), std::nullopt);
    EXPECT_EQ(type_text(world, "Ann"), std::nullopt);
    EXPECT_EQ(changes, std::vector<std::string>{"Ann"}) << "the change event runs inside the command";

    // Focus is lost as soon as the object goes inactive, so the next command is refused like one
    // sent before any focus.
    field->object().set_active(false);
    EXPECT_FALSE(field->focused());
    EXPECT_TRUE(type_text(world, "x").has_value());
}

// ---- draw list ----

TEST_F(UiTest, DrawListHoldsWhatARendererNeedsInDrawOrder) {
    world.screen() = {540, 960};
    auto flag = std::make_shared<const Picture>("flag", 4, 2, colors::red);
    SceneObject& panel = element("Panel", {540, 960}, {400, 400});
    panel.get_component<Image>()->picture = flag;
    SceneObject& label = world.scene().create_object("Label", &panel);
    label.add_component<RectTransform>().size = {300, 60};
    auto& text = label.add_component<Text>();
    text.text = "Your Name";
    text.alignment = TextAlignment::middle_left;
    Button& greyed = button("Greyed", {100, 100}, {50, 50});
    greyed.target_graphic->color = {0.5f, 1, 1, 1};
    greyed.set_interactable(false);
    element("Hidden", {0, 0}, {10, 10}).get_component<Image>()->set_enabled(false);
    SceneObject& back = world.scene().create_object("Back");
    back.add_component<Canvas>().sort_order = -5;
    world.scene().create_object("Sky", &back).add_component<Image>();

    const std::vector<UiDrawItem> items = build_draw_list(world);
    std::vector<std::string> order;
    for (const UiDrawItem& i : items)
        order.push_back(i.object->name());
    ASSERT_EQ(order, (std::vector<std::string>{"Sky", "Panel", "Label", "Greyed"}));

    EXPECT_EQ(items[1].picture, flag);
    // On the half-size screen the scale is 0.5: the panel's centre (540, 960) goes to (270, 480)
    // and its 400 units to 200 pixels, so the box starts at (170, 380).
    expect_rect(items[1].rect, {{170, 380}, {200, 200}});
    EXPECT_EQ(items[2].kind, UiDrawItem::Kind::text);
    EXPECT_EQ(items[2].text, "Your Name");
    EXPECT_FLOAT_EQ(items[2].font_pixels, 20.0f);
    EXPECT_EQ(items[2].alignment, TextAlignment::middle_left);
    const Color d = greyed.disabled_tint;
    // The item's colour is the graphic's own colour times the control's state tint, channel by
    // channel. With red at 0.5 and the rest at 1, red alone differs from the tint.
    EXPECT_EQ(items[3].color, (Color{0.5f * d.r, d.g, d.b, d.a}));
}

// ---- click command ----

TEST_F(UiTest, ClickByNameFindsAUsableControlByNameOrTag) {
    Button& locked = button("Start", {100, 100}, {50, 50});
    locked.set_interactable(false);
    button("Start", {300, 100}, {50, 50}); // same name, usable
    button("Play", {500, 100}, {50, 50}).object().set_tag("ButtonStart");

    EXPECT_EQ(click_by_name(world, "Start"), std::nullopt);
    EXPECT_EQ(click_by_name(world, "ButtonStart"), std::nullopt);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start", "Play"}));
    EXPECT_FALSE(locked.pressed());
}

// Each refusal quotes the name asked for and gives its reason. An inactive control is still found,
// so it is reported as not active and not as missing, while an image without a control counts as
// no control.
TEST_F(UiTest, ClickByNameSaysWhyNothingWasClicked) {
    button("Hidden_Button", {100, 100}, {50, 50}).object().set_active(false);
    button("Locked_Button", {300, 100}, {50, 50}).set_interactable(false);
    element("Just_An_Image", {500, 100}, {50, 50});
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"Nowhere", "no UI control"},
        {"Just_An_Image", "no UI control"},
        {"Hidden_Button", "not active"},
        {"Locked_Button", "not interactable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> error = click_by_name(world, c.name);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(std::string("\"") + c.name + "\""), std::string::npos) << *error;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    }
    EXPECT_TRUE(clicks.empty());
}

// ---- tweens ----

TEST_F(UiTest, ColorAndAlphaTweensReachTheirEndAndStopWithTheirGraphic) {
    Button& b = button("Fade", {100, 100}, {50, 50});
    auto& image = *b.object().get_component<Image>();
    b.set_interactable(false);
    tween_color(image, {0, 0.5f, 1, 0.25f}, 0.5f);
    auto& label = world.scene().create_object("Label", &canvas->object()).add_component<Text>();
    label.color = {1, 0, 0, 1};
    // An alpha tween leaves the other channels alone: the red label ends as {1, 0, 0, 0}.
    tween_alpha(label, 0.0f, 0.5f);
    auto& doomed = element("Doomed", {0, 0}, {1, 1}).add_component<Image>();
    tween_color(doomed, colors::black, 0.5f);

    for (int i = 0; i < 10; ++i)
        world.step(kDt);
    EXPECT_GT(label.color.a, 0.0f);
    EXPECT_LT(label.color.a, 1.0f);
    // The image component is destroyed, not its object, with about 0.33 s of its tween to go. The
    // steps below run past that time, so the tween must end with its graphic and not write to it.
    // `doomed` refers to nothing from here on.
    world.scene().destroy(doomed);
    for (int i = 0; i < 30; ++i)
        world.step(kDt);

    EXPECT_EQ(image.color, (Color{0, 0.5f, 1, 0.25f}));
    EXPECT_EQ(image.state_tint(), b.disabled_tint) << "the control's tint is not the tween's";
    EXPECT_EQ(label.color, (Color{1, 0, 0, 0}));
}

} // namespace
} // namespace engine
