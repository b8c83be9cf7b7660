// Scenario scripts at their limits: line and file sizes, a day of game time, bounded quoting.
#include <gtest/gtest.h>

#include <fstream>

#include "app/script.h"
#include "platform/core/log.h"
#include "platform/world.h"
#include "support/temp_dir.h"

using namespace app;

namespace {

// Turns the outcome into a string, so refused and accepted scripts can be checked with the same
// comparison. Only ScriptError is caught; another exception type would escape and fail the test.
std::string error_of(const std::string& text) {
    try {
        parse_script_text("s.txt", text, ScriptCommands{});
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ScriptLimits, RefusedLinesSayWhereAndWhatIsAllowed) {
    // With the four bytes put before it below, the word is 94 bytes long. Its quote keeps 80:
    // those four and 76 of the z's. The escape byte counts as one, though it prints as four
    // characters.
    const std::string long_word(90, 'z');
    struct Case {
        std::string text;
        std::string message; // the whole message
    };
    const Case cases[] = {
        {"wait 1\n" + std::string(4097, 'w') + "\n",
         "s.txt:2: the line is 4097 bytes long; a line holds at most 4096"},
        {"wait 86401\n", "s.txt:1: SECONDS must be at most 86400 (a day of game time), got \"86401\""},
        {"wait nan\n", "s.txt:1: SECONDS must be a number, got \"nan\""},
        {"wait inf\n", "s.txt:1: SECONDS must be a number, got \"inf\""},
        {"frames 5184001\n",
         "s.txt:1: N must be at most 5184000 (a day of game time at 60 frames a second), got \"5184001\""},
        {"await state X 86401\n",
         "s.txt:1: SECONDS must be at most 86400 (a day of game time), got \"86401\""},
        {"await state X 0\n", "s.txt:1: SECONDS must be more than 0"},
        {"swipe 1 2 3 4 1e9\n", "s.txt:1: SECONDS must be at most 86400 (a day of game time), got \"1e9\""},
        // Quoting: at most 80 characters, control bytes escaped.
        {"\x1b[2J" + long_word + "\n",
         "s.txt:1: unknown command \"\\x1b[2J" + std::string(76, 'z') + "...\""},
        {"touch \x07ring 1 2\n", "s.txt:1: touch takes down, move or up, got \"\\x07ring\""},
    };
    for (const Case& c : cases) {
        // The cut keeps the line of 4097 characters from flooding the trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(error_of(c.text), c.message);
    }
    // At the limits themselves, the lines are taken.
    EXPECT_EQ(error_of("wait 86400\nframes 5184000\nawait state X 86400\n# " + std::string(4094, 'c') + "\n"),
              "(no error)");
}

TEST(ScriptLimits, AFileOverOneMebibyteIsRefusedBeforeItIsRead) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/big.txt";
    {
        // The inner block closes the stream, so everything is on disk before the file is parsed.
        std::ofstream out(path);
        // At 1003 bytes, each line is a comment well under the 4096 limit for lines, which leaves
        // the file's size as the only reason to refuse it.
        const std::string line = "# " + std::string(1000, 'x') + "\n";
        // The loop stops only once the total has passed the limit: with 1048576 bytes allowed,
        // 1046 lines make 1049138.
        for (size_t written = 0; written <= kMaxScriptFile; written += line.size())
            out << line;
    }
    try {
        parse_script_file(path, ScriptCommands{});
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("a script holds at most 1048576 (1 MiB)"), std::string::npos)
            << e.what();
    }
    // The unnamed stream is closed at the end of this statement, before the next one reads the
    // path. The same path is now accepted, so the refusal came from the size.
    std::ofstream(path, std::ios::trunc) << "wait 1\n";
    EXPECT_EQ(parse_script_file(path, ScriptCommands{}).lines.size(), 1u);
}

TEST(ScriptLimits, ExpectLogTextsAreKnownBeforeTheRun) {
    // One space after "log" separates the words; the second one in the last line belongs to the
    // text and must survive.
    const Script s = parse_script_text("s.txt", "expect log first one\nwait 1\nexpect log  two spaces\n",
                                       ScriptCommands{});
    EXPECT_EQ(s.log_texts(), (std::vector<std::string>{"first one", " two spaces"}));
}

} // namespace

namespace {

// A paused game (time scale 0) keeps game time still; the script's limits must run on regardless.
TEST(ScriptLimits, WaitAwaitAndSwipeEndWhileTheGameIsPaused) {
    struct Case {
        const char* line;
        app::StepStatus end;
        // An upper bound that leaves room for rounding when 1/60 is summed: one second is 60
        // frames, so 61; half a second is 30, so 32.
        int most_frames; // at 60 frames a second
    };
    const Case cases[] = {
        {"wait 1\n", app::StepStatus::done, 61},
        {"await state Never 1\n", app::StepStatus::failed, 61},
        {"swipe 100 100 100 400 0.5\n", app::StepStatus::done, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::World world;
        world.time().time_scale = 0.0f;
        Script s = parse_script_text("s.txt", c.line, ScriptCommands{});
        engine::LogCapture log;
        // The dump always reports "Paused", so waiting for "Never" can end only by its time limit,
        // as a failure.
        ScriptContext ctx{world, log, [] { return nlohmann::json{{"state", "Paused"}}; }, "s.txt:1", {}};
        app::StepStatus st = app::StepStatus::again;
        int frames = 0;
        // The cap keeps a step that never finishes from hanging the test; its status would still
        // be "again" and fail the check below. The count includes the tick that ended the step.
        for (; frames < 10000 && st == app::StepStatus::again; ++frames) {
            st = s.lines[0].step->tick(ctx);
            world.step(1.0f / 60);
        }
        EXPECT_EQ(st, c.end);
        EXPECT_LE(frames, c.most_frames);
        // Without a lower bound, a step that ended at once would pass too.
        EXPECT_GE(frames, c.most_frames - 2);
        EXPECT_EQ(world.time().time, 0.0); // the game itself never moved
    }
}

} // namespace
