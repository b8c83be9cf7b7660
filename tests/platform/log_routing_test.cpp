// The log's routes: what the console shows, the file and its rotation, the bounded capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Lines are written through the global log and read back from where each route leaves them:
// captured stdout and stderr, files in a temporary folder, or a LogCapture added as a sink. The
// console switch, its filter and the list of sinks are shared by the whole process, so a test that
// changes them sets them back before it ends, or later tests would see other output. read_all
// returns a whole file as one string, which is empty when the file cannot be opened.
std::string read_all(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file's lines without their time stamps; a line without one fails the test.
std::string unstamped(const std::string& text) {
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    std::string out, line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        out += std::regex_replace(line, stamp, "", std::regex_constants::format_first_only) + "\n";
    }
    return out;
}

TEST(LogRouting, RichTextTagsAreTakenOutAndOtherTextKept) {
    // A tag goes only when it is a known one and complete. Unknown names, a tag with no closing
    // bracket, a closing tag that carries a value and an empty pair of brackets all stay as text.
    const std::pair<const char*, const char*> cases[] = {
        {"we are in the   <color=green>MAIN MENU STATE</color>", "we are in the   MAIN MENU STATE"},
        {"<b>bold</b> <i>it</i> <size=40>big</size> <color=#ff0000aa>red</color>", "bold it big red"},
        {"a < b and c > d", "a < b and c > d"},
        {"<unknown>kept</unknown> <color=green", "<unknown>kept</unknown> <color=green"},
        {"</color=x> <>", "</color=x> <>"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(strip_rich_text(in), out) << in;
}

TEST(LogRouting, TheConsoleShowsWhatItsFilterLets) {
    struct Case {
        ConsoleFilter filter;
        const char* out; // stdout
        const char* err; // stderr
    };
    const Case cases[] = {
        {{LogLevel::debug, false}, "per frame\n<b>info</b>\n", "warning: <b>warn</b>\nerror: fail\n"},
        {{LogLevel::info, false}, "<b>info</b>\n", "warning: <b>warn</b>\nerror: fail\n"},
        {{LogLevel::warning, false}, "", "warning: <b>warn</b>\nerror: fail\n"},
        {{LogLevel::warning, true}, "", "warning: warn\nerror: fail\n"},
    };
    for (const Case& c : cases) {
        log::set_console_filter(c.filter);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        log::debug("per frame");
        log::info("<b>info</b>");
        log::warning("<b>warn</b>");
        log::error("fail");
        log::flush();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
    }
    log::set_console_filter({});
    EXPECT_EQ(ConsoleFilter{}.least, LogLevel::info) << "debug lines stay off the terminal by default";
}

// A line nobody would keep is known to be unkept, so its text need not be built; any reader
// (the console at its filter, or a sink) makes it kept again.
TEST(LogRouting, ALineIsKeptExactlyWhenTheConsoleOrASinkWouldTakeIt) {
    struct Case {
        bool console;
        LogLevel least;
        bool sink;
        bool debug, info, warning, error; // kept?
    };
    const Case cases[] = {
        {false, LogLevel::info, false, false, false, false, false},
        {true, LogLevel::debug, false, true, true, true, true},
        {true, LogLevel::info, false, false, true, true, true},
        {true, LogLevel::warning, false, false, false, true, true},
        {true, LogLevel::error, false, false, false, false, true},
        {false, LogLevel::error, true, true, true, true, true}, // a sink (the file) keeps debug
        {true, LogLevel::error, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        log::set_console(c.console);
        log::set_console_filter({c.least, false});
        auto capture = std::make_shared<LogCapture>();
        if (c.sink) log::add_sink(capture);
        EXPECT_EQ(log::kept(LogLevel::debug), c.debug);
        EXPECT_EQ(log::kept(LogLevel::info), c.info);
        EXPECT_EQ(log::kept(LogLevel::warning), c.warning);
        EXPECT_EQ(log::kept(LogLevel::error), c.error);
        log::remove_sink(capture);
    }
    log::set_console_filter({});
    log::set_console(true);
    EXPECT_TRUE(log::kept(LogLevel::info));
    // With nobody reading, a line goes nowhere; a sink added after it does not see it.
    log::set_console(false);
    log::info("nobody reads this");
    ScopedLogCapture capture;
    log::info("read");
    ASSERT_EQ(capture->lines().size(), 1u);
    EXPECT_EQ(capture->lines().front().text, "read");
    log::set_console(true);
}

TEST(LogRouting, TheFileKeepsEveryLineVerbatimAndThePreviousRunAsDotOne) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/tossball.log";
    log::set_console(false);
    for (const char* run : {"first", "second", "third"}) {
        auto file = FileLogSink::open_rotating(path);
        ASSERT_TRUE(file);
        log::add_sink(file);
        log::debug(std::string(run) + " debug");
        log::info(std::string(run) + " <color=green>run</color>");
        log::error(std::string(run) + " error");
        log::remove_sink(file);
    }
    log::set_console(true);
    EXPECT_EQ(unstamped(read_all(path)),
              "[debug] third debug\n[info] third <color=green>run</color>\n[error] third error\n");
    EXPECT_EQ(unstamped(read_all(path + ".1")),
              "[debug] second debug\n[info] second <color=green>run</color>\n[error] second error\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));

    std::string error;
    EXPECT_FALSE(FileLogSink::open_rotating(dir.str() + "/no/such/folder/tossball.log", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(LogRouting, AFileAtItsLimitStartsAgainAndKeepsTheEarlierPartAsDotOne) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/tossball.log";
    log::set_console(false);
    auto file = FileLogSink::open_rotating(path, nullptr, 400);
    ASSERT_TRUE(file);
    log::add_sink(file);
    for (int i = 0; i < 100; ++i)
        log::info("line " + std::to_string(i) + " of a game left running");
    log::remove_sink(file);
    file.reset();
    log::set_console(true);
    const std::string now = read_all(path), before = read_all(path + ".1");
    EXPECT_LE(now.size(), 400u);
    EXPECT_LE(before.size(), 400u + 70u) << "one line past the limit at most";
    EXPECT_EQ(unstamped(now).rfind("[info] the log goes on from tossball.log.1\n", 0), 0u) << now;
    EXPECT_NE(now.find("line 99 of"), std::string::npos) << "the newest lines are kept";
    EXPECT_NE(before.find("the log goes on from"), std::string::npos) << "the part before this one";
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

// A link at the log's name is never written through: the file the link led to keeps its bytes.
// (The rotation moves a link found there to ".1" like any file; a link put at the name between
// that move and the open is what the open itself must refuse, as here.)
TEST(LogRouting, TheLogIsNeverWrittenThroughALink) {
    testsupport::TempDir dir, outside;
    const std::string path = dir.str() + "/tossball.log", target = outside.str() + "/someone_elses.txt";
    std::ofstream(target) << "not the game's";
    std::filesystem::create_symlink(target, path);
    log::set_console(false);
    auto file = std::make_shared<FileLogSink>(path);
    ASSERT_TRUE(file->is_open());
    log::add_sink(file);
    log::info("the first line");
    log::remove_sink(file);
    file.reset();
    log::set_console(true);
    EXPECT_EQ(read_all(target), "not the game's");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_NE(read_all(path).find("the first line"), std::string::npos);
}

// A game that logs a line now and then, and never a warning, still has it in its file within a
// second or so: the frame loops call flush_if_due() every frame.
TEST(LogRouting, FlushIfDueFlushesOnceASecondHasPassed) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/tossball.log";
    log::set_console(false);
    auto file = FileLogSink::open_rotating(path);
    ASSERT_TRUE(file);
    log::add_sink(file);
    log::flush();
    log::info("a quiet minute");
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    log::flush_if_due();
    EXPECT_NE(read_all(path).find("a quiet minute"), std::string::npos);
    log::remove_sink(file);
    log::set_console(true);
}

TEST(LogRouting, ABoundedCaptureKeepsTheLastLinesAndEveryWatchedText) {
    // Room for four lines: after 10001 lines it holds offsets 9996 to 9999, while total still
    // counts the dropped ones.
    auto capture = std::make_shared<LogCapture>(4);
    capture->watch("opening line");
    capture->watch("never written");
    log::set_console(false);
    log::add_sink(capture);
    log::info("the opening line");
    for (int i = 0; i < 10000; ++i)
        log::info("offset " + std::to_string(i));
    log::remove_sink(capture);
    log::set_console(true);

    EXPECT_EQ(capture->lines().size(), 4u);
    EXPECT_EQ(capture->lines().back().text, "offset 9999");
    EXPECT_EQ(capture->total(), 10001u);
    // The opening line was dropped long ago, so this answer comes from the watch set before it was
    // written.
    EXPECT_TRUE(capture->contains("opening line"));
    EXPECT_EQ(capture->count("opening line"), 1);
    EXPECT_FALSE(capture->contains("never written"));
    EXPECT_FALSE(capture->contains("offset 5")) << "not watched, and long dropped";
    EXPECT_TRUE(capture->contains("offset 9998"));
}

} // namespace
