// Scenario scripts: parse errors with FILE:LINE, free-text arguments, dump matching.
#include <gtest/gtest.h>

#include "app/script.h"

using namespace app;

namespace {

TEST(Script, BadLinesStopWithFileLineAndWhatIsWrong) {
    const ScriptCommands commands;
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nfly 3\n", "s.txt:2: unknown command \"fly\""},
        {"# comment\n\nwait x\n", "s.txt:3: SECONDS must be a number, got \"x\""},
        {"wait -1\n", "s.txt:1: SECONDS must not be negative"},
        {"frames 2.5\n", "s.txt:1: N must be a whole number of 0 or more, got \"2.5\""},
        {"frames\n", "s.txt:1: usage: frames N"},
        {"touch press 1 2\n", "s.txt:1: touch takes down, move or up, got \"press\""},
        {"swipe 1 2 3\n", "s.txt:1: usage: swipe X0 Y0 X1 Y1 [SECONDS]"},
        {"expect nothing\n", "s.txt:1: usage: expect log TEXT | expect dump KEY VALUE"},
        {"await state\n", "s.txt:1: usage: await KEY VALUE [SECONDS]"},
        {"dump now\n", "s.txt:1: usage: dump"},
        {"resize 600\n", "s.txt:1: usage: resize WIDTH HEIGHT"},
        {"resize 600 63\n", "s.txt:1: HEIGHT must be from 64 to 8192 pixels, got \"63\""},
        {"resize 9000 600\n", "s.txt:1: WIDTH must be from 64 to 8192 pixels, got \"9000\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_script_text("s.txt", c.text, commands);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            // Both sides are C strings, so this compares their characters; EXPECT_EQ would compare
            // the pointers.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Script, CommentsBlankLinesAndWindowsLineEnds) {
    const ScriptCommands commands;
    const Script s =
        parse_script_text("s.txt", "# a\r\n\r\n  wait 0.5\r\nswipe 270 200 270 700 0.2\r\n", commands);
    // The comment and the blank line yield no entries, leaving the wait and the swipe. The test
    // must stop here on another count, since the next check indexes the second entry.
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[1].location, "s.txt:4");
}

TEST(Script, FreeTextIsKeptAsWritten) {
    CommandLine l;
    l.text = "expect log we are in the   <color=green>MAIN MENU STATE</color>";
    // The list stops at "are" while the expected result runs to the end of the text with its three
    // spaces, so the rest has to come from the text and not from joined words.
    l.words = {"expect", "log", "we", "are"};
    EXPECT_EQ(l.rest(2), "we are in the   <color=green>MAIN MENU STATE</color>");
}

TEST(Script, DumpValuesMatchByKindAndAlternatives) {
    // The value of "big" is 2^53 + 1, which a double cannot hold. Compared as doubles, it would
    // also equal 9007199254740992, which the cases below refuse.
    const nlohmann::json d = nlohmann::json::parse(
        R"({"state":"Game_Win_State","level":1,"coins":48904,"big":9007199254740993,"x":12345.61,"t":0.5,"ok":true,"timer":null,"players":[{"id":0},{"id":1,"score":3}]})");
    struct Case {
        const char* key;
        const char* value;
        bool match;
    };
    // Whole numbers must match exactly, so 1.00001 is not 1, while fractions get some slack that
    // grows with their size: 12345.61 accepts 12345.6, a gap of 0.01, but 0.5 refuses 0.5002.
    // Kinds do not mix either: true is not 1, and a word against a number is a plain mismatch.
    const Case cases[] = {
        {"state", "Game_Win_State", true},
        {"state", "Game_Win_State|Game_Lose_State", true},
        {"state", "Game_Lose_State|Game_Win_State", true},
        {"state", "Game_Win", false},
        {"level", "1", true},
        {"level", "1.0", true},
        {"level", "1.00001", false},
        {"level", "1e0", true},
        {"coins", "48904", true},
        {"coins", "48900", false},
        {"coins", "48904.5", false},
        {"big", "9007199254740993", true},
        {"big", "9007199254740992", false},
        {"t", "0.50004", true},
        {"t", "0.5002", false},
        {"x", "12345.6", true},
        {"x", "12347.5", false},
        {"level", "2|1", true},
        {"level", "one", false},
        {"t", "0.5", true},
        {"ok", "true", true},
        {"ok", "1", false},
        {"timer", "null", true},
        {"players.1.score", "3", true},
        {"players.0", "{\"id\":0}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        const nlohmann::json* v = dump_lookup(d, c.key);
        // A key that holds JSON null, such as "timer", still gives a pointer; only a path that
        // leads nowhere gives nullptr. The check must come before the dereference.
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(dump_value_matches(*v, c.value), c.match);
    }
    // There are two players, so index 2 is past the end, and the lookup has to give up there
    // without reaching for "score".
    EXPECT_EQ(dump_lookup(d, "players.2.score"), nullptr);
    // The value of "state" is a string, which has nothing below it to descend into.
    EXPECT_EQ(dump_lookup(d, "state.x"), nullptr);
    EXPECT_EQ(dump_lookup(d, "missing"), nullptr);
}

} // namespace
