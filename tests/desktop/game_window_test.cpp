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

// Every image named or tagged `name` in the game's scene, as a 540 x 960 screen lays it out.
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
        if ((o->name() != name && !o->compare_tag(name)) || !image || !rt) continue;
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
    // Two runs: the main menu, its consent question answered, left alone until its panels have
    // slid in, then a match played
    // by the bot (which would press start before the menu settles) up to its first hit.
    const auto run = [&](const std::string& name, const std::string& script, const std::string& flags) {
        std::ofstream(dir / (name + ".script")) << script;
        const std::string command = std::string("'") + TOSSBALL_BINARY + "' " + flags +
                                    " --seed 3 --data-dir '" + (dir / ("data_" + name)).string() +
                                    "' --script '" + (dir / (name + ".script")).string() + "'";
        const int status = run_under_xvfb("", command, dir / (name + ".log"));
        return std::pair{status, read_text(dir / (name + ".log"))};
    };
    const auto [menu_status, menu_log] =
        run("menu",
            "await state Game_MainMenu_State 10\nclick Button_Consent_No\nwait 2\nscreenshot " +
                (dir / "menu.png").string() + "\n",
            "");
    if (menu_log.find("there is no window") != std::string::npos)
        GTEST_SKIP() << "this tossball was built without its window";
    ASSERT_EQ(menu_status, 0) << menu_log;
    const auto [play_status, play_log] =
        run("play", "await players.1.score 1 120\nframes 2\nscreenshot " + (dir / "play.png").string() + "\n",
            "--autoplay --autoplay-error 0");
    ASSERT_EQ(play_status, 0) << play_log;

    // The layout the window should have drawn, from a headless build of the same scene.
    data_folder::set((dir / "layout").string());
    World world;
    app::Options options;
    app::build_game(world, options);
    for (int i = 0; i < 150; ++i)
        world.step(1.0f / 60.0f);
    const std::vector<Box> start = boxes_named(world, "ButtonStart");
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
