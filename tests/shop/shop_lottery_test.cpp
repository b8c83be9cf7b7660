// The shop's draws: what they cost, what they can award, what they save, and how the draw buttons look.
#include <algorithm>
#include <set>
#include <string>

#include "platform/core/files.h"
#include "shop_bench.h"

using shoptest::grid;
using shoptest::ShopBench;

namespace {

// Counts how often its object is switched on: once per highlight of a marker.
class ShownCounter : public engine::Component {
public:
    int shown = 0;

protected:
    void on_enable() override { ++shown; }
};

// The folder and name are joined as they stand, so the name has to bring its own leading slash.
// Comparing two reads shows whether a draw changed the saved content.
std::string file(const std::string& folder, const char* name) {
    return engine::read_file(folder + name).value_or("");
}

TEST_F(ShopBench, ABallDrawNeedsTheWholePriceAndAwardsALockedBallOfThePageInView) {
    build();
    open();
    // Passing -1 raises the page number from 0 to 1, so the draw below must pick from the second
    // page rather than the first.
    shop->move_Container_up(-1); // page 2 of 3 in view
    const std::string items_before = file(data.str(), "/Items.dt");

    // One coin short of the price. The wait that follows is longer than a draw, so a late award or
    // charge would show as well.
    coins(999);
    shop->button_Unlock_Ball();
    EXPECT_FALSE(shop->draw_running);
    run_for(3.0f);
    EXPECT_EQ(Score_Manager::Actual_Score, 999);
    EXPECT_EQ(shop->owned_ids(Shop_Controller::kBalls), std::vector<int>{1});
    EXPECT_EQ(file(data.str(), "/Items.dt"), items_before);

    coins(1000);
    shop->button_Unlock_Ball();
    EXPECT_TRUE(shop->draw_running);
    // The two waits, 2.0 s and then 0.2 s, fall on either side of the draw's end.
    run_for(2.0f);
    EXPECT_TRUE(shop->draw_running) << "a draw lasts 2.1 s";
    EXPECT_EQ(Score_Manager::Actual_Score, 1000) << "the coins go only at the award";
    run_for(0.2f);
    EXPECT_FALSE(shop->draw_running);
    EXPECT_EQ(Score_Manager::Actual_Score, 0);

    const std::vector<int> owned = shop->owned_ids(Shop_Controller::kBalls);
    ASSERT_EQ(owned.size(), 2u);
    // Ball 1 is owned from the start and ids come in ascending order, so the new ball is the
    // second entry.
    const int prize = owned[1];
    // Each page holds nine balls, so the page with index 1 carries ids 10 to 18.
    EXPECT_GE(prize, 10);
    EXPECT_LE(prize, 18);
    EXPECT_EQ(shop->button_info_Balls->m_Item_Id, prize);
    EXPECT_TRUE(shop->button_info_Balls->m_Owned);
    // The first page was already one short because ball 1 is owned, the second drops from 9 to 8
    // with the prize, and the third is untouched.
    EXPECT_EQ(shop->Ball_button_non_OwnedS().size(), 8u);
    EXPECT_EQ(shop->Ball_button_non_OwnedF().size(), 8u);
    EXPECT_EQ(shop->Ball_button_non_OwnedT().size(), 9u);
    // Rows count from 0 and ids from 1, so ball 10 sits in row 9; column 1 holds the owned flag.
    EXPECT_EQ(shop->ball_dic->at(prize - 1, 1), 1);
    // Owned from now on, not put to use.
    EXPECT_EQ(Shop_Controller::selected_item_ball, nullptr);
    EXPECT_FALSE(marked(*shop->button_info_Balls));

    const auto saved = SaveSystem::Load_Player_items_satat();
    ASSERT_TRUE(saved);
    // Comparing the whole grid also catches a ball unlocked by mistake beside the prize.
    EXPECT_EQ(*saved->Ball_State, *grid(27, {0, prize - 1}));
    const auto balance = SaveSystem::Load_Currency_Count();
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->Currency_Count, 0);
}

TEST_F(ShopBench, ADrawWithOneCandidateHighlightsItSevenTimesAndAwardsIt) {
    // Only row 3 of the first page is left out, which is ball 4 and index 3 in the button list.
    SaveSystem::Save_Player_items_stat(grid(27, {0, 1, 2, 4, 5, 6, 7, 8}), grid(9, {0}));
    build();
    open();
    ASSERT_EQ(ids(shop->Ball_button_non_OwnedF()), std::vector<int>{4});
    Button_Infos& only = *shop->Ball_button[3];
    auto& highlights = only.img_Selected->object().add_component<ShownCounter>();
    step();
    // Counting restarts after the marker has been through a frame, so switch-ons from the setup
    // are not taken for highlights.
    highlights.shown = 0;
    coins(1500);
    shop->button_Unlock_Ball();
    run_for(3.0f);
    // With a single candidate every highlight lands on the same marker. It is counted only on
    // going from off to on, so the marker must also go off between highlights.
    EXPECT_EQ(highlights.shown, 7);
    EXPECT_FALSE(marked(only)) << "the prize ends deselected";
    EXPECT_TRUE(only.m_Owned);
    EXPECT_EQ(only.img_item->color, only.NormalImage);
    EXPECT_EQ(Score_Manager::Actual_Score, 500);
    EXPECT_TRUE(shop->Ball_button_non_OwnedF().empty());

    // The page has nothing left to draw: the next draw takes nothing.
    coins(5000);
    // With 5000 coins the price is no obstacle, so the refusal can only come from the empty list.
    shop->button_Unlock_Ball();
    EXPECT_FALSE(shop->draw_running);
    run_for(2.5f);
    EXPECT_EQ(Score_Manager::Actual_Score, 5000);
}

// Any locked item may be the prize, the last one of a page as much as the first: over a table of
// seeds, every locked item of the page in view (or every locked outfit) comes out of a draw.
TEST_F(ShopBench, EveryLockedItemCanBeDrawnTheLastOfAPageToo) {
    struct Case {
        const char* what;
        std::vector<int> owned_balls; // rows of the ball grid owned before the draw
        std::vector<int> owned_outfits;
        bool outfits;
        std::set<int> prizes; // the ids a draw may award
    };
    // Grid rows are ids minus one: owning rows 0 and 2 to 7 leaves rows 1 and 8, which are balls 2
    // and 9.
    const Case cases[] = {
        {"two balls left on page 1", {0, 2, 3, 4, 5, 6, 7}, {0}, false, {2, 9}},
        {"three balls left on page 1", {0, 1, 3, 4, 5, 6}, {0}, false, {3, 8, 9}},
        {"two outfits left", {0}, {0, 1, 2, 3, 4, 6, 7}, true, {6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> won;
        for (unsigned seed = 1; seed <= 16; ++seed) {
            // The item file is rewritten for each seed; otherwise earlier prizes would stay owned
            // and shrink the choice.
            SaveSystem::Save_Player_items_stat(grid(27, c.owned_balls), grid(9, c.owned_outfits));
            build();
            open();
            // Seeding comes after the build and the opening, so random numbers used there cannot
            // shift the draw.
            engine::random::seed(seed);
            coins(1000);
            const int kind = c.outfits ? Shop_Controller::kClothes : Shop_Controller::kBalls;
            const std::vector<int> before = shop->owned_ids(kind);
            c.outfits ? shop->button_Unlock_Clothes() : shop->button_Unlock_Ball();
            run_for(2.2f);
            const std::vector<int> after = shop->owned_ids(kind);
            ASSERT_EQ(after.size(), before.size() + 1) << "seed " << seed;
            for (int id : after)
                if (std::find(before.begin(), before.end(), id) == before.end()) won.insert(id);
        }
        // Equality works both ways: a locked item that never comes up fails, and so does a prize
        // from outside the set.
        EXPECT_EQ(won, c.prizes);
    }
}

TEST_F(ShopBench, OnceEveryOutfitIsOwnedTheOutfitDrawTakesNothing) {
    build();
    open();
    // Eight locked outfits at 1000 each leave 1000 coins, enough for one more draw, so the ninth
    // is refused for lack of outfits and not of money.
    coins(9000);
    for (int draw = 0; draw < 8; ++draw) {
        shop->button_Unlock_Clothes();
        run_for(2.2f);
    }
    EXPECT_EQ(shop->owned_ids(Shop_Controller::kClothes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Score_Manager::Actual_Score, 1000);
    const std::string items_before = file(data.str(), "/Items.dt");
    shop->button_Unlock_Clothes();
    EXPECT_FALSE(shop->draw_running);
    run_for(2.5f);
    EXPECT_EQ(Score_Manager::Actual_Score, 1000);
    EXPECT_EQ(file(data.str(), "/Items.dt"), items_before);
    EXPECT_EQ(shop->owned_ids(Shop_Controller::kBalls), std::vector<int>{1})
        << "outfit draws leave the balls";
}

// The draw buttons say whether a draw would do anything.
TEST_F(ShopBench, TheDrawButtonsRestWhileADrawRunsOrWhenItCouldNotPayOrHasNothingToDraw) {
    // The first page is fully owned while the other ball pages are locked, so the ball button
    // depends on the page in view and the outfit button does not.
    SaveSystem::Save_Player_items_stat(grid(27, {0, 1, 2, 3, 4, 5, 6, 7, 8}), grid(9, {0}));
    build();
    open();
    struct Moment {
        const char* what;
        int coins;
        int page;
        bool draw;
        bool ball_usable;
        bool outfit_usable;
    };
    // The rows run in order on one shop. The outfit won in the third row leaves others locked, so
    // the outfit button is usable again in the fourth.
    const Moment moments[] = {
        {"999 coins", 999, 1, false, false, false},
        {"1000 coins", 1000, 1, false, true, true},
        {"a draw running", 2000, 1, true, false, false},
        {"a page with every ball owned", 1000, 0, false, false, true},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        // Turning by -1 raises the page number and by 1 lowers it, so the loop closes in on the
        // wanted page from either side.
        while (shop->active_container_id != m.page)
            shop->move_Container_up(shop->active_container_id < m.page ? -1 : 1);
        coins(m.coins);
        if (m.draw) shop->button_Unlock_Clothes();
        step();
        EXPECT_EQ(draw_ball->interactable(), m.ball_usable);
        EXPECT_EQ(draw_clothes->interactable(), m.outfit_usable);
        // The click stands left of the && and so is made in every row; a resting button must
        // refuse it.
        EXPECT_FALSE(draw_ball->click() && !m.ball_usable);
        // Longer than a draw, so one started in this row is over before the next row sets its
        // coins.
        run_for(2.5f);
    }
}

} // namespace
