// The ad-network settings: the shipped defaults, a local file over them, and local files that are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads_game.h"
#include "content/ad_settings.h"
#include "content/data_error.h"

namespace adstest {
namespace {

// The four values differ from one another, so an identifier that lands in the wrong field fails a
// comparison.
const content::AdSettings kDefaults{"app~1", "unit/banner", "unit/interstitial", "unit/rewarded"};

// One local file and its outcome: banner is the identifier expected after the merge, and error
// tells whether the log must name the file.
struct LocalCase {
    const char* name;
    const char* file; // null: no local file
    const char* banner;
    bool error;
};

// A refused file leaves the default banner in force. The unknown-key row shows that refusal covers
// the whole file: its valid "mine/banner-7" is dropped along with the bad key, and "unit/banner"
// is expected.
const LocalCase kLocal[] = {
    {"no file", nullptr, "unit/banner", false},
    {"one key over the defaults", R"({"Banner_Unit_Id": "mine/banner-7"})", "mine/banner-7", false},
    {"not JSON", R"({"Banner_Unit_Id": )", "unit/banner", true},
    {"not an object", R"(["mine/banner-7"])", "unit/banner", true},
    {"an unknown key", R"({"Banner_Unit_Id": "mine/banner-7", "Banner_Id": "x"})", "unit/banner", true},
    {"a value with a space", R"({"Banner_Unit_Id": "mine banner"})", "unit/banner", true},
    {"a number", R"({"Banner_Unit_Id": 7})", "unit/banner", true},
    {"an empty value", R"({"Banner_Unit_Id": ""})", "unit/banner", true},
};

TEST(AdSettings, ALocalFileOverridesTheDefaultsOrIsRefusedWhole) {
    testsupport::TempDir dir;
    auto log = std::make_shared<engine::LogCapture>();
    engine::log::add_sink(log);
    engine::log::set_console(false);
    for (const LocalCase& c : kLocal) {
        SCOPED_TRACE(c.name);
        // The capture spans all the cases, so a refusal logged by an earlier row would otherwise
        // count for this one.
        log->clear();
        // The cases share one directory; removing the file keeps a row with a null file free of an
        // earlier row's text, whatever the order of the table.
        std::filesystem::remove(dir.str() + "/ads.json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the settings are read.
        if (c.file) std::ofstream(dir.str() + "/ads.json") << c.file;
        const content::AdSettings got = content::with_local_ad_settings(kDefaults, dir.str());
        EXPECT_EQ(got.Banner_Unit_Id, c.banner);
        EXPECT_EQ(got.Rewarded_Unit_Id, "unit/rewarded");
        EXPECT_EQ(got.Ads_App_Id, "app~1");
        // Compared both ways: a refused file must be reported, and an accepted or absent one must
        // not be.
        EXPECT_EQ(log->contains(dir.str() + "/ads.json: "), c.error);
    }
    engine::log::remove_sink(log);
    engine::log::set_console(true);
}

TEST(AdSettings, TheShippedFileNeedsEveryIdentifier) {
    const nlohmann::json good = {{"Ads_App_Id", "a"},
                                 {"Banner_Unit_Id", "b"},
                                 {"Interstitial_Unit_Id", "i"},
                                 {"Rewarded_Unit_Id", "r"}};
    EXPECT_EQ(content::parse_ad_settings(good).Interstitial_Unit_Id, "i");
    for (const char* key : {"Ads_App_Id", "Rewarded_Unit_Id"}) {
        nlohmann::json missing = good;
        missing.erase(key);
        EXPECT_THROW(content::parse_ad_settings(missing), content::DataError) << key;
        nlohmann::json blank = good;
        blank[key] = "two words";
        EXPECT_THROW(content::parse_ad_settings(blank), content::DataError) << key;
    }
}

using Account = AdsGame;

// The requests go out under the settings: the shipped ones, and the data folder's over them.
TEST_F(Account, RequestsUseTheSettingsOfTheDataFolder) {
    store_consent(1);
    std::ofstream(engine::data_folder::path() + "/ads.json") << R"({"Rewarded_Unit_Id": "mine/rewarded-2"})";
    start();
    for (const auto& r : network->requests()) {
        if (r.format == engine::sdk::AdFormat::banner) {
            EXPECT_EQ(r.unit_id, "tossball-test-app/banner-0001");
        }
        if (r.format == engine::sdk::AdFormat::rewarded) {
            EXPECT_EQ(r.unit_id, "mine/rewarded-2");
        }
    }
    // The checks in the loop pass when there are no requests at all; the count rules that out.
    EXPECT_EQ(network->requests().size(), 3u);
}

} // namespace
} // namespace adstest
