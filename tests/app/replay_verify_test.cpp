// --verify on recordings edited by hand: every way a checksum and the game can disagree is named.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/replay_file.h"
#include "support/replay_copy.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::quote;
using testsupport::run_tossball;
using Keys = testsupport::ReplayKeys;

// Copies a replay through the reader and the writer, with `edit` changing the first checksum's keys.
void copy_with_first_checksum(const std::string& from, const std::string& to,
                              const std::function<void(Keys&)>& edit) {
    testsupport::copy_replay(from, to, nullptr, edit);
}

TEST(ReplayVerify, AKeyMissingAddedOrChangedInTheRecordingIsNamed) {
    const testsupport::TempDir dir;
    const std::string game = dir.str() + "/game.rpl";
    // Two seconds of play give two checksums, the first at frame 60. The count and the frame
    // number expected further down both rest on this length.
    const auto recorded = run_tossball("--headless --seed 3 --seconds 2 --data-dir " +
                                       quote(dir.str() + "/data") + " --record " + quote(game));
    ASSERT_EQ(recorded.exit_code, 0) << recorded.out;

    const auto drop = [](const std::string& key) {
        // The returned lambda holds its own copy of the key. A reference would dangle, because the
        // string made from the literal dies before the edit runs.
        return [key](Keys& keys) { std::erase_if(keys, [&](const auto& k) { return k.first == key; }); };
    };
    struct Edit {
        const char* what;
        std::function<void(Keys&)> edit;
        const char* named; // the keys the report names; empty: verifies
    };
    const Edit edits[] = {
        {"unchanged", [](Keys&) {}, ""},
        {"a key the recording lacks", drop("coins"), "coins"},
        {"two keys the recording lacks",
         [&](Keys& k) {
             drop("coins")(k);
             drop("state")(k);
         },
         "coins, state"},
        {"a key the game lacks", [](Keys& k) { k.emplace_back("ghost", 1u); }, "ghost"},
        {"a hash the game does not give",
         [](Keys& k) {
             // Flipping the lowest bit gives a hash that differs from the recorded one whatever
             // its value, while the key itself stays in place.
             for (auto& [key, hash] : k)
                 if (key == "state") hash ^= 1u;
         },
         "state"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const std::string edited = dir.str() + "/edited.rpl";
        // Each case starts again from the untouched recording and overwrites the same edited file,
        // so edits never add up from one case to the next.
        copy_with_first_checksum(game, edited, e.edit);
        const auto r = run_tossball("--replay " + quote(edited) + " --verify");
        if (*e.named == '\0') {
            EXPECT_EQ(r.exit_code, 0) << r.out;
            EXPECT_NE(r.out.find("2 checksums equal to the recording"), std::string::npos) << r.out;
            continue;
        }
        EXPECT_EQ(r.exit_code, 1) << r.out;
        // The newline closes the list of keys: a report of "coins, state" would not pass where
        // only "coins" is expected. Frame 60 at 60 frames a second is the 1.00 s in the text.
        EXPECT_NE(
            r.out.find("replay: frame 60 (1.00 s of game time): the game differs from the recording in: " +
                       std::string(e.named) + "\n"),
            std::string::npos)
            << r.out;
    }
}

} // namespace
