// The real tossball binary in a window under Xvfb: a scripted start of a match, its screenshots checked.
//
// What is checked comes from the game's own layout, built here headless at the same size: the
// main menu's start control must show its colour inside its box, and once the human player has
// scored, a lit score mark must show in its box on the play screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/game_setup.h"
#include "app/options.h"
#include "platform/core/files.h"
#include "platform/desktop/desktop.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "xvfb_run.h"

using namespace engine;
using namespace desktop_test;

namespace {

struct Box {
    UiRect rect;
    Color color;
};

// Every image of that name in the game's scene as a 540 x 960 screen lays it out.
std::vector<Box> boxes_named(World& world, const std::string& name) {
    std::vector<Box> out;
    std::vector<SceneObject*> open(world.scene().roots().begin(), world.scene().roots().end());
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        for (SceneObject* c : o->children())
            open.push_back(c);
        const auto* image = o->get_component<Image>();
        const auto* rt = o->get_component<RectTransform>();
        if (o->name() != name || !image || !rt) continue;
        if (auto rect = rt->screen_rect()) out.push_back({*rect, image->color});
    }
    return out;
}

bool shows(const Picture& p, const Box& b) {
    // A point a fifth of the way in, clear of a centred label.
    const Vec2 point = b.rect.min + b.rect.size * Vec2{0.2f, 0.5f};
    const Color got = at(p, point.x, point.y);
    return std::abs(got.r - b.color.r) < 0.06f && std::abs(got.g - b.color.g) < 0.06f &&
           std::abs(got.b - b.color.b) < 0.06f;
}

} // namespace

TEST(GameWindow, MainMenuAndPlayScreenshotsShowTheStartControlAndALitScoreMark) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_game_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        std::ofstream script(dir / "start.script");
        script << "await state Game_MainMenu_State 10\n"
               << "frames 2\n"
               << "screenshot " << (dir / "menu.png").string() << "\n"
               << "await players.1.score 1 120\n"
               << "frames 2\n"
               << "screenshot " << (dir / "play.png").string() << "\n";
    }
    const std::string command =
        std::string("'") + TOSSBALL_BINARY + "' --autoplay --autoplay-error 0 --seed 3" + " --data-dir '" +
        (dir / "data").string() + "' --script '" + (dir / "start.script").string() + "'";
    const int status = run_under_xvfb("", command, dir / "run.log");
    const std::string log = read_text(dir / "run.log");
    if (log.find("there is no window") != std::string::npos)
        GTEST_SKIP() << "this tossball was built without its window";
    ASSERT_EQ(status, 0) << log;

    // The layout the window should have drawn, from a headless build of the same scene.
    data_folder::set((dir / "layout").string());
    World world;
    app::Options options;
    app::build_game(world, options);
    world.step(1.0f / 60.0f);
    const std::vector<Box> start = boxes_named(world, "Button_Start");
    const std::vector<Box> marks = boxes_named(world, "Mark_0");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_FALSE(marks.empty());

    Picture menu, play;
    ASSERT_TRUE(desktop::read_png((dir / "menu.png").string(), menu));
    ASSERT_TRUE(desktop::read_png((dir / "play.png").string(), play));
    for (const Picture* p : {&menu, &play}) {
        EXPECT_EQ(p->width, 540);
        EXPECT_EQ(p->height, 960);
        EXPECT_GT(distinct_colors(*p), 200u) << "a lit scene, not a cleared screen";
    }
    EXPECT_TRUE(shows(menu, start[0])) << "the start control in its box on the main menu";
    EXPECT_FALSE(shows(play, start[0])) << "and gone once the match has started";
    int lit = 0;
    for (const Box& m : marks)
        lit += shows(play, m) ? 1 : 0;
    EXPECT_GE(lit, 1) << "the human player's first hit lights a mark where the score panel puts it";
    fs::remove_all(dir);
}
