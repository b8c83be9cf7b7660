// The shop's designer file: the shipped one serves both catalogues; a bad one is refused by name.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "content/assets.h"
#include "content/data_error.h"
#include "content/game_data.h"
#include "content/shop_data.h"

namespace {

// Checks the shipped shop data for its counts, ball numbering and dead zone, then feeds parse_shop
// small JSON documents built in memory. Each bad document is a copy of one that parses with one
// part changed, so the DataError it raises can be tied to that change.
TEST(ShopData, TheShippedCataloguesHold27BallsAnd9OutfitsNumberedFromOne) {
    const content::GameData d = content::load_game_data(content::assets_dir());
    ASSERT_EQ(d.shop.balls.size(), 27u);
    ASSERT_EQ(d.shop.outfits.size(), 9u);
    for (size_t i = 0; i < d.shop.balls.size(); ++i)
        EXPECT_EQ(d.shop.balls[i].Item_Id, static_cast<int>(i) + 1);
    EXPECT_FLOAT_EQ(d.shop.deadZone, 0.2f);
}

TEST(ShopData, ABadShopFileNamesTheEntryAndTheProblem) {
    const content::GameData d = content::load_game_data(content::assets_dir());
    const auto good = nlohmann::json::parse(R"({"deadZone": 0.2, "speed": 1000,
        "balls": [{"Item_Id": 1, "Price": 5}, {"Item_Id": 2, "Price": 5}],
        "outfits": [{"Item_Id": 1, "Price": 5}]})");
    // The unchanged document has to parse first, or the cases below could be refused for an
    // unrelated reason.
    EXPECT_NO_THROW(content::parse_shop(good, d.balls, d.outfits));
    struct Case {
        // A JSON pointer counting from 0: /balls/1/Item_Id is the second ball, reported back as
        // balls[1].Item_Id.
        const char* pointer; // what is changed
        nlohmann::json value;
        const char* entry;
        const char* problem;
    };
    const Case cases[] = {
        {"/balls/1/Item_Id", 3, "balls[1].Item_Id", "expected 2"},
        {"/outfits/0/Item_Id", 0, "outfits[0].Item_Id", "expected 1"},
        {"/balls/0/Price", -1, "balls[0].Price", "below 0"},
        {"/deadZone", 1.5, "deadZone", "between 0 and 1"},
        {"/speed", 0, "speed", "above 0"},
        {"/balls", nlohmann::json::array(), "balls", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // A fresh copy for each case keeps earlier changes from piling up.
        nlohmann::json bad = good;
        bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            content::parse_shop(bad, d.balls, d.outfits);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const content::DataError& e) {
            EXPECT_EQ(e.file(), "shop.json");
            EXPECT_EQ(e.entry(), c.entry) << e.what();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
    // An item needs a look the players can wear.
    nlohmann::json too_many = good;
    // Continues from the two items already there, so the numbering stays unbroken and cannot be
    // what is refused. The last id equals the number of looks, which as an index from 0 is one
    // past the end.
    for (int id = 3; id <= static_cast<int>(d.balls.size()); ++id)
        too_many["balls"].push_back({{"Item_Id", id}, {"Price", 1}});
    try {
        content::parse_shop(too_many, d.balls, d.outfits);
        ADD_FAILURE() << "accepted an item without a ball look";
    } catch (const content::DataError& e) {
        EXPECT_NE(e.problem().find("no ball look"), std::string::npos) << e.what();
    }
}

} // namespace
