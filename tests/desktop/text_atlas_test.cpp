// The glyph atlas in a real GL context: what filtering a glyph's edges reads is always empty,
// whatever the driver left in the rest of the atlas, a full atlas starts over taller, and the
// letters of a world's texts prepared ahead go in at the first layout without being rasterised,
// and letters the game's face lacks come from an installed face that has them.
//
// The parent test re-runs this executable under xvfb-run with only the child test selected.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_scene.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/text_atlas.h"
#include "platform/world.h"
#include "xvfb_run.h"

using namespace engine;
using namespace engine::desktop;
using namespace desktop_test;

namespace {

constexpr const char* kChildFlag = "TOSSBALL_ATLAS_CHILD";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A file naming the installed Chinese and Japanese faces, one a line, for the fallback child.
constexpr const char* kCjkFaces = "TOSSBALL_ATLAS_CJK_FACES";

struct AtlasTexels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> texels;
    int at(int x, int y) const { return texels[static_cast<std::size_t>(y * width + x)]; }
};

AtlasTexels read_atlas(GLuint texture) {
    AtlasTexels a;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &a.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &a.height);
    a.texels.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, a.texels.data());
    return a;
}

// What a driver that hands out storage uncleared might leave: every texel lit.
void fill_with_garbage(GLuint texture) {
    AtlasTexels a = read_atlas(texture);
    std::vector<std::uint8_t> lit(a.texels.size(), 255);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, a.width, a.height, GL_RED, GL_UNSIGNED_BYTE, lit.data());
}

// Counts texels of the ring round each glyph's cell that are not empty, and glyphs with no ink.
void check_glyphs(const TextLayout& layout, const AtlasTexels& a, int& lit_ring, int& blank) {
    for (const GlyphQuad& g : layout.glyphs) {
        const int x0 = static_cast<int>(g.uv_min.x * a.width + 0.5f),
                  x1 = static_cast<int>(g.uv_max.x * a.width + 0.5f);
        const int y0 = static_cast<int>(g.uv_max.y * a.height + 0.5f),
                  y1 = static_cast<int>(g.uv_min.y * a.height + 0.5f);
        for (int y = y0 - 1; y <= y1; ++y)
            for (int x = x0 - 1; x <= x1; ++x) {
                if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
                const bool ring = x == x0 - 1 || x == x1 || y == y0 - 1 || y == y1;
                if (ring) lit_ring += a.at(x, y) != 0;
            }
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += a.at(x, y) > 128;
        blank += ink == 0;
    }
}

// A glyph's cell as the atlas holds it, row by row.
std::vector<std::uint8_t> cell(const GlyphQuad& g, const AtlasTexels& a) {
    const int x0 = static_cast<int>(g.uv_min.x * a.width + 0.5f),
              x1 = static_cast<int>(g.uv_max.x * a.width + 0.5f);
    const int y0 = static_cast<int>(g.uv_max.y * a.height + 0.5f),
              y1 = static_cast<int>(g.uv_min.y * a.height + 0.5f);
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out.push_back(static_cast<std::uint8_t>(a.at(x, y)));
    return out;
}

std::string installed_cjk_faces() {
    std::set<std::string> files;
    for (const char* lang : {"zh", "ja"}) {
        const std::string command = std::string("fc-list :lang=") + lang + " -f '%{file}\\n' 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) continue;
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string file(line);
            while (!file.empty() && (file.back() == '\n' || file.back() == '\r'))
                file.pop_back();
            if (!file.empty()) files.insert(file);
        }
        ::pclose(pipe);
    }
    std::string out;
    for (const std::string& f : files)
        out += f + "\n";
    return out;
}

} // namespace

TEST(TextAtlasChild, GlyphEdgesReadEmptyTexelsAndAFullAtlasGrows) {
    if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs inside the atlas test";
    if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
    World world;
    std::string error;
    auto session = Session::open(world, {}, &error);
    ASSERT_TRUE(session) << error;

    TextAtlas atlas;
    ASSERT_TRUE(atlas.open(kFont));
    EXPECT_EQ(read_atlas(atlas.texture()).height, 512) << "it starts a quarter as tall as it may grow";
    fill_with_garbage(atlas.texture());
    const UiRect wide{{0.0f, 0.0f}, {4000.0f, 200.0f}};
    const TextLayout hello = atlas.layout("Hg0 Wq!|", 40.0f, wide, TextAlignment::upper_left);
    ASSERT_EQ(hello.glyphs.size(), 7u);
    int lit_ring = 0, blank = 0;
    check_glyphs(hello, read_atlas(atlas.texture()), lit_ring, blank);
    EXPECT_EQ(lit_ring, 0) << "texels next to a glyph, which its filtered edges read, are empty";
    EXPECT_EQ(blank, 0) << "every glyph is in the atlas";

    // Every printable letter at the two largest sizes takes more rows than the first atlas has.
    std::string all;
    for (char c = 33; c < 127; ++c)
        all.push_back(c);
    for (float size : {160.0f, 80.0f, 160.0f})
        atlas.layout(all, size, wide, TextAlignment::upper_left);
    EXPECT_EQ(read_atlas(atlas.texture()).height, 2048) << "it started over twice as tall";
    fill_with_garbage(atlas.texture()); // under the glyphs placed so far: only new ones are checked
    const TextLayout again = atlas.layout("Hg0 Wq!|", 20.0f, wide, TextAlignment::upper_left);
    lit_ring = blank = 0;
    check_glyphs(again, read_atlas(atlas.texture()), lit_ring, blank);
    EXPECT_EQ(lit_ring, 0);
    EXPECT_EQ(blank, 0);
}

TEST(TextAtlasChild, TextsPreparedAheadGoInAtOnceWithoutRasterising) {
    if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs inside the atlas test";
    World window_world;
    std::string error;
    auto session = Session::open(window_world, {}, &error);
    ASSERT_TRUE(session) << error;

    // A canvas at half its reference size on the window's screen: texts shown at 40 and 20 pixels
    // (and an empty one at 80); on a screen not shown yet, one at 20 pixels and a title at 80; a
    // name in the 3D scene, at 1 unit.
    World world;
    Scene& scene = world.scene();
    SceneObject& canvas = scene.create_object("Canvas");
    canvas.add_component<Canvas>();
    using desktop_test::ui_box;
    const auto text = [&](SceneObject& parent, const char* name, float y, const char* says, float size) {
        auto& t = ui_box(scene, name, parent, {0.0f, 0.0f}, {0.0f, y}, {1000.0f, size * 2.0f})
                      .add_component<Text>();
        t.text = says;
        t.font_size = size;
    };
    text(canvas, "Play", 0.0f, "Play <b>now</b>", 80.0f);
    text(canvas, "Hint", 200.0f, "Tap", 40.0f);
    text(canvas, "Blank", 800.0f, "", 160.0f); // shows no letter at 80 pixels
    SceneObject& later = scene.create_object("Later", &canvas);
    later.set_active(false);
    text(later, "Quit", 400.0f, "Quit?", 40.0f);
    text(later, "Title", 600.0f, "Victory", 160.0f);
    scene.create_object("Name").add_component<Text3D>().text = "Rhea";
    TextAtlas atlas;
    ASSERT_TRUE(atlas.open_game_font());
    fill_with_garbage(atlas.texture());
    atlas.take_prepared_glyphs(); // nothing made yet: left for later
    EXPECT_EQ(atlas.counts().uploads, 0);
    // The numbers at every size shown, the counter's unit at the smallest only.
    const std::vector<LaterText> written = {{"0123456789", false}, {" fps", true}};
    prepare_texts(world, {}, written);
    atlas.take_prepared_glyphs();
    EXPECT_EQ(atlas.counts().uploads, 1) << "in before any layout";
    const UiRect wide{{0.0f, 0.0f}, {4000.0f, 200.0f}};
    struct Case {
        const char* text;
        float pixels;
    };
    int lit_ring = 0, blank = 0;
    std::vector<TextLayout> layouts;
    // A title one size below its own (as it grows in), and letters at the smallest size that no
    // text holds yet (the frame counter's).
    for (const Case& c :
         {Case{"Play now", 40.0f}, Case{"Tap", 20.0f}, Case{"Quit?", 20.0f}, Case{"Rhea", 1.0f},
          Case{"2048", 40.0f}, Case{"90210", 20.0f}, Case{"Victory", 40.0f}, Case{"60 fps", 20.0f}})
        layouts.push_back(atlas.layout(c.text, c.pixels, wide, TextAlignment::upper_left));
    for (const TextLayout& layout : layouts)
        check_glyphs(layout, read_atlas(atlas.texture()), lit_ring, blank);
    EXPECT_EQ(atlas.counts().rasterised, 0) << "the texts' letters and the numbers were prepared";
    EXPECT_EQ(atlas.counts().uploads, 1) << "they went into the texture together";
    EXPECT_EQ(lit_ring, 0);
    EXPECT_EQ(blank, 0);

    // Not at a size the screen shows: left for when it is first laid out.
    atlas.layout("Victory", 80.0f, wide, TextAlignment::upper_left);
    EXPECT_EQ(atlas.counts().rasterised, 7);
    // What was not prepared is rasterised as it is first laid out, as before.
    const int uploads = atlas.counts().uploads;
    atlas.layout("Exhume", 40.0f, wide, TextAlignment::upper_left);
    EXPECT_EQ(atlas.counts().rasterised, 13);
    EXPECT_LE(atlas.counts().uploads, uploads + 2) << "together: a band on each shelf they reached";
    // The counter's unit was asked for at the smallest size only.
    atlas.layout("fps", 40.0f, wide, TextAlignment::upper_left);
    EXPECT_EQ(atlas.counts().rasterised, 16);

    // The same letters as an atlas that rasterised them itself, in the same cells.
    TextAtlas own;
    ASSERT_TRUE(own.open_game_font());
    const TextLayout mine = own.layout("Play now", 40.0f, wide, TextAlignment::upper_left);
    EXPECT_EQ(own.counts().rasterised, 8) << "seven letters and the space";
    const AtlasTexels a = read_atlas(atlas.texture()), b = read_atlas(own.texture());
    ASSERT_EQ(mine.glyphs.size(), layouts[0].glyphs.size());
    int differ = 0;
    for (std::size_t i = 0; i < mine.glyphs.size(); ++i) {
        const GlyphQuad &p = layouts[0].glyphs[i], &q = mine.glyphs[i];
        EXPECT_TRUE(p.max - p.min == q.max - q.min);
        const int ax = static_cast<int>(p.uv_min.x * a.width + 0.5f),
                  ay = static_cast<int>(p.uv_max.y * a.height + 0.5f);
        const int bx = static_cast<int>(q.uv_min.x * b.width + 0.5f),
                  by = static_cast<int>(q.uv_max.y * b.height + 0.5f);
        const int w = static_cast<int>((p.uv_max.x - p.uv_min.x) * a.width + 0.5f);
        const int h = static_cast<int>((p.uv_min.y - p.uv_max.y) * a.height + 0.5f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differ += a.at(ax + x, ay + y) != b.at(bx + x, by + y);
    }
    EXPECT_EQ(differ, 0);

    // Not taken before: the first layout takes them in.
    prepare_texts(world, {}, written);
    TextAtlas late;
    ASSERT_TRUE(late.open_game_font());
    late.layout("Tap", 20.0f, wide, TextAlignment::upper_left);
    EXPECT_EQ(late.counts().rasterised, 0);
    EXPECT_EQ(late.counts().uploads, 1);
}

// A name typed in Chinese or Japanese letters, which the game's face lacks: each letter is drawn
// as one of the installed faces that have it draws it, not as the game face's empty box.
TEST(TextAtlasFallbackChild, CjkLettersAreDrawnAsAnInstalledFaceDrawsThem) {
    const char* faces_file = std::getenv(kCjkFaces);
    if (!faces_file) GTEST_SKIP() << "runs inside the atlas fallback test";
    const std::string listed = read_text(faces_file);
    World world;
    std::string error;
    auto session = Session::open(world, {}, &error);
    ASSERT_TRUE(session) << error;
    const UiRect wide{{0.0f, 0.0f}, {4000.0f, 200.0f}};
    const char* name = "\u540D\u524D"; // two letters both scripts write
    TextAtlas atlas;
    ASSERT_TRUE(atlas.open_game_font());
    const TextLayout typed = atlas.layout(name, 40.0f, wide, TextAlignment::upper_left);
    ASSERT_EQ(typed.glyphs.size(), 2u);
    const AtlasTexels drawn = read_atlas(atlas.texture());
    const std::vector<std::uint8_t> first = cell(typed.glyphs[0], drawn),
                                    second = cell(typed.glyphs[1], drawn);
    EXPECT_TRUE(first != second) << "two letters, not the same box twice";

    std::istringstream faces(listed);
    std::string face, matched;
    while (matched.empty() && std::getline(faces, face)) {
        TextAtlas own;
        if (!own.open(face)) continue;
        const TextLayout same = own.layout(name, 40.0f, wide, TextAlignment::upper_left);
        if (same.glyphs.size() != 2u) continue;
        const AtlasTexels a = read_atlas(own.texture());
        if (cell(same.glyphs[0], a) == first && cell(same.glyphs[1], a) == second) matched = face;
    }
    EXPECT_FALSE(matched.empty()) << "no installed Chinese or Japanese face draws them so:\n" << listed;
}

TEST(TextAtlas, CjkLettersComeFromAFallbackFace) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string faces = installed_cjk_faces();
    if (faces.empty())
        GTEST_SKIP() << "no Chinese or Japanese face is installed (fc-list :lang=zh and :lang=ja list none): "
                        "the fallback has nothing to draw with here";
    const fs::path dir = fs::temp_directory_path() / ("tossball_atlas_cjk_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "faces.txt") << faces;
    const int status =
        run_under_xvfb(std::string(kCjkFaces) + "='" + (dir / "faces.txt").string() + "'",
                       "'" + self_path() + "' --gtest_filter=TextAtlasFallbackChild.*", dir / "child.log");
    const std::string log = read_text(dir / "child.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("[  SKIPPED ]"), std::string::npos) << log;
    fs::remove_all(dir);
}

TEST(TextAtlas, GlyphEdgesReadEmptyTexelsAndAFullAtlasGrows) {
    if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tossball_atlas_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int status =
        run_under_xvfb(std::string(kChildFlag) + "=1",
                       "'" + self_path() + "' --gtest_filter=TextAtlasChild.*", dir / "child.log");
    const std::string log = read_text(dir / "child.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("[  SKIPPED ]"), std::string::npos) << log;
    fs::remove_all(dir);
}
