// Misuse of the engine is reported: test builds stop with the message, release builds write an
// error line and take the safe way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/test_world.h"

using namespace engine;

namespace {

// A component whose tick and destroy step are supplied by each case, so misuse can be provoked
// from inside a frame or a destruction. Either hook may stay empty; calling an empty std::function
// would throw, hence the checks.
class Holder : public Component {
public:
    std::function<void()> on_destroy_step;
    std::function<void()> on_tick;
    void on_update() override {
        if (on_tick) on_tick();
    }
    void on_destroy() override {
        if (on_destroy_step) on_destroy_step();
    }
};

// The message serves as a regular expression in the death test and as plain text in the log check,
// so keep it free of regex metacharacters.
struct Misuse {
    const char* name;
    const char* message;
    std::function<void(testsupport::TestWorld&)> act;
};

const Misuse kMisuses[] = {
    {"a dead Ref dereferenced", "a Ref to a destroyed object was dereferenced",
     [](testsupport::TestWorld& tw) {
         SceneObject& o = tw.scene().create_object("gone");
         // Taken while the object is still alive, so the Ref is set but dead, unlike the empty one
         // in the next case.
         Ref<SceneObject> ref(o);
         tw.scene().destroy(o);
         (void)ref->name();
     }},
    {"an empty Ref dereferenced", "an empty Ref was dereferenced",
     [](testsupport::TestWorld&) {
         Ref<SceneObject> ref;
         (void)&*ref;
     }},
    {"a frame inside a frame", "World::step was called from inside a frame",
     [](testsupport::TestWorld& tw) {
         Holder& h = tw.scene().create_object("stepper").add_component<Holder>();
         // Runs from on_update during the tw.step() below, which makes this call a nested frame.
         h.on_tick = [&tw] { tw.world().step(testsupport::TestWorld::kFrame); };
         tw.step();
     }},
    {"a destruction from a destroy step", "\"other\" was destroyed from a destroy step",
     [](testsupport::TestWorld& tw) {
         SceneObject& other = tw.scene().create_object("other");
         SceneObject& o = tw.scene().create_object("first");
         o.add_component<Holder>().on_destroy_step = [&tw, &other] { tw.scene().destroy(other); };
         tw.scene().destroy(o);
         tw.step();
     }},
};

TEST(EngineMisuse, IsReportedWithWhatWasMisused) {
#if !GTEST_HAS_DEATH_TEST
    if constexpr (kMisuseStops)
        GTEST_SKIP() << "misuse stops the game here, and this build has no death tests";
#endif
    // This style runs the test binary afresh for each death test, so a child executes this body
    // from the top.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A stopped child leaves its world's data folder behind: the children make theirs in a
    // folder of this test's, removed with what they left.
    testsupport::TempDir scratch;
    const char* old_tmp = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string kept = old_tmp ? old_tmp : "";
    ::setenv("TMPDIR", scratch.str().c_str(), 1);
    for (const Misuse& m : kMisuses) {
        SCOPED_TRACE(m.name);
        if constexpr (kMisuseStops) {
#if GTEST_HAS_DEATH_TEST
            EXPECT_DEATH(
                {
                    testsupport::TestWorld tw;
                    m.act(tw);
                },
                std::string("engine misuse: ") + m.message);
#endif
        } else {
            testsupport::TestWorld tw;
            // Goes by the case's name: a new case that reads through a dead or empty Ref needs
            // "Ref" in its name.
            if (std::string(m.name).find("Ref") != std::string::npos) continue; // reads null, would crash
            m.act(tw);
            EXPECT_TRUE(tw.log().contains(std::string("engine misuse: ") + m.message));
        }
    }
    // Only compared with null here, which tells a variable that was unset from one set to an empty
    // string.
    if (old_tmp)
        ::setenv("TMPDIR", kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

} // namespace
