// --verify on recordings edited by hand: every way a checksum and the game can disagree is named.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/replay_file.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testsupport::quote;
using testsupport::run_tossball;
using Keys = std::vector<std::pair<std::string, std::uint32_t>>;

// Copies a replay through the reader and the writer, with `edit` changing the first checksum's keys.
void copy_with_first_checksum(const std::string& from, const std::string& to,
                              const std::function<void(Keys&)>& edit) {
    std::string error;
    auto reader = app::ReplayReader::open(from, &error);
    ASSERT_TRUE(reader) << error;
    const app::ReplayHeader& header = reader->header();
    auto writer = app::ReplayWriter::create(to, header, &error);
    ASSERT_TRUE(writer) << error;
    int w = header.width, h = header.height;
    double second = 0.0;
    for (;;) {
        auto r = reader->next();
        if (auto* f = std::get_if<app::ReplayFrame>(&r)) {
            if (f->screen) std::tie(w, h) = *f->screen;
            for (const auto& e : f->events)
                writer->record(e);
            writer->begin_frame(f->dt, w, h);
            writer->end_frame(second, nullptr);
        } else if (auto* k = std::get_if<app::ReplayChecksum>(&r)) {
            if (second == 0.0) edit(k->keys);
            second += 1.0;
            writer->end_frame(second, &k->keys);
        } else {
            break;
        }
    }
}

TEST(ReplayVerify, AKeyMissingAddedOrChangedInTheRecordingIsNamed) {
    const testsupport::TempDir dir;
    const std::string game = dir.str() + "/game.rpl";
    const auto recorded = run_tossball("--headless --seed 3 --seconds 2 --data-dir " +
                                       quote(dir.str() + "/data") + " --record " + quote(game));
    ASSERT_EQ(recorded.exit_code, 0) << recorded.out;

    const auto drop = [](const std::string& key) {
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
             for (auto& [key, hash] : k)
                 if (key == "state") hash ^= 1u;
         },
         "state"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const std::string edited = dir.str() + "/edited.rpl";
        copy_with_first_checksum(game, edited, e.edit);
        const auto r = run_tossball("--replay " + quote(edited) + " --verify");
        if (*e.named == '\0') {
            EXPECT_EQ(r.exit_code, 0) << r.out;
            EXPECT_NE(r.out.find("2 checksums equal to the recording"), std::string::npos) << r.out;
            continue;
        }
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_NE(
            r.out.find("replay: frame 60 (1.00 s of game time): the game differs from the recording in: " +
                       std::string(e.named) + "\n"),
            std::string::npos)
            << r.out;
    }
}

} // namespace
