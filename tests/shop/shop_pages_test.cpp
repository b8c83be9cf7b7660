// The shop's pages: how many, where, what they hold, the item file they start from, and paging by swipe.
#include <cmath>
#include <filesystem>
#include <string>

#include "shop_bench.h"

using shoptest::grid;
using shoptest::ShopBench;

namespace {

struct PageCase {
    int items;
    int pages;
};

TEST_F(ShopBench, OnePagePerNineItemsSideBySideOneScreenApartFilledInOrder) {
    const PageCase cases[] = {{9, 1}, {10, 2}, {18, 2}, {19, 3}, {27, 3}};
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items");
        EXPECT_EQ(Shop_Controller::pages_for(c.items), c.pages);
        build(c.items, c.items);
        EXPECT_EQ(shop->number_Of_Container_Balls, c.pages);
        EXPECT_EQ(shop->number_Of_Container_Clothes, c.pages);
        ASSERT_EQ(shop->List_Container_balls.size(), static_cast<size_t>(c.pages));
        for (int p = 0; p < c.pages; ++p) {
            EXPECT_EQ(shop->List_Container_balls[p]->parent(), balls_parent);
            EXPECT_FLOAT_EQ(page_xs()[p], 1000.0f * p);
        }
        ASSERT_EQ(shop->Ball_button.size(), static_cast<size_t>(c.items));
        ASSERT_EQ(shop->Clothes_button.size(), static_cast<size_t>(c.items));
        for (int k = 0; k < c.items; ++k) {
            const Button_Infos& b = *shop->Ball_button[k];
            EXPECT_EQ(b.m_Item_Id, k + 1);
            EXPECT_EQ(b.m_Price, 10 * (k + 1));
            EXPECT_EQ(b.object().name(), "Ball_Item_" + std::to_string(k + 1));
            EXPECT_EQ(b.object().parent(), shop->List_Container_balls[k / 9]);
            EXPECT_TRUE(b.object().active_self());
            EXPECT_EQ(shop->Clothes_button[k]->object().name(), "Clothes_Item_" + std::to_string(k + 1));
        }
        // Slots past the end of the catalogue stay hidden.
        int hidden = 0;
        for (Button_Infos* slot :
             shop->List_Container_balls.back()->get_component<Container_S_Controller>()->Childs)
            hidden += slot->object().active_self() ? 0 : 1;
        EXPECT_EQ(hidden, c.pages * 9 - c.items);
    }
}

TEST_F(ShopBench, AFirstStartWritesTheItemFileWithTheFirstItemsOwnedAndEveryOtherLockedPerPage) {
    struct Case {
        int balls;
        std::vector<size_t> locked_per_page;
    };
    // A catalogue larger than three pages gets a locked list, and so a draw, for every page.
    const Case cases[] = {{27, {8, 9, 9}}, {30, {8, 9, 9, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balls) + " balls");
        std::filesystem::remove(data.str() + "/Items.dt");
        build(c.balls, 9);
        const auto saved = SaveSystem::Load_Player_items_satat();
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved->Ball_State, *grid(c.balls, {0}));
        EXPECT_EQ(*saved->Clothes_State, *grid(9, {0}));
        EXPECT_EQ(shop->owned_ids(Shop_Controller::kBalls), std::vector<int>{1});
        EXPECT_EQ(shop->owned_ids(Shop_Controller::kClothes), std::vector<int>{1});
        ASSERT_EQ(shop->Ball_button_non_Owned.size(), c.locked_per_page.size());
        for (size_t p = 0; p < c.locked_per_page.size(); ++p)
            EXPECT_EQ(shop->Ball_button_non_Owned[p].size(), c.locked_per_page[p]) << "page " << p;
        EXPECT_EQ(ids(shop->Ball_button_non_OwnedF()), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(shop->Clothes_button_non_Owned.size(), 8u);
        EXPECT_TRUE(shop->Ball_button[0]->m_Owned);
        EXPECT_FALSE(shop->Ball_button[1]->m_Owned);
    }
}

// Nothing a player owned is lost to a catalogue of another size.
TEST_F(ShopBench, AnItemFileForAnotherCatalogueSizeKeepsWhatWasOwned) {
    SaveSystem::Save_Player_items_stat(grid(10, {0, 4, 9}), grid(12, {0, 2, 11}));
    build(27, 9);
    const auto saved = SaveSystem::Load_Player_items_satat();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->Ball_State, *grid(27, {0, 4, 9})) << "the missing rows are added locked and saved";
    EXPECT_EQ(*saved->Clothes_State, *grid(12, {0, 2, 11})) << "the extra rows stay";
    EXPECT_EQ(shop->owned_ids(Shop_Controller::kBalls), (std::vector<int>{1, 5, 10}));
    EXPECT_EQ(shop->owned_ids(Shop_Controller::kClothes), (std::vector<int>{1, 3}));
    EXPECT_EQ(shop->Ball_button_non_OwnedS().size(), 8u);
    EXPECT_EQ(shop->Clothes_button_non_Owned.size(), 7u);

    // A draw saves the grids again, extra rows included.
    open();
    coins(1000);
    shop->button_Unlock_Clothes();
    run_for(2.5f);
    const auto after = SaveSystem::Load_Player_items_satat();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Clothes_State->rows(), 12);
    EXPECT_EQ(after->Clothes_State->at(11, 1), 1);
    EXPECT_EQ(shop->owned_ids(Shop_Controller::kClothes).size(), 3u);
}

// ---- paging ----

struct SwipeCase {
    const char* what;
    int start_page;
    float dx;        // pixels, from where the press began
    int page_after;  // active_container_id
    bool dragged;    // the pages left their rest position, within a tenth of the screen
    bool press_used; // the press turned or snapped, and its further moves do nothing
};

class ShopPaging : public ShopBench, public ::testing::WithParamInterface<SwipeCase> {};

// A dead zone of 0.2 on a 1000-pixel screen: drag past 80 pixels, turn past 200.
TEST_P(ShopPaging, AMoveDragsTurnsOrSnapsBackByHowFarItWent) {
    const SwipeCase& c = GetParam();
    build();
    open();
    for (int p = 0; p < c.start_page; ++p)
        shop->move_Container_up(-1);
    const std::vector<float> rest = page_xs();
    const engine::Vec2 from{500.0f, 700.0f};
    world->input().set_pointer(from);
    shop->OnDown(from);
    shop->OnMove({from.x + c.dx, from.y});
    EXPECT_EQ(shop->active_container_id, c.page_after);
    const float offset = page_xs()[0] - rest[0] - 1000.0f * static_cast<float>(c.start_page - c.page_after);
    if (c.dragged) {
        EXPECT_NE(offset, 0.0f);
        EXPECT_LE(std::abs(offset), 100.0f);
        EXPECT_EQ(offset > 0.0f, c.dx > 0.0f) << "the pages follow the finger";
    } else {
        EXPECT_FLOAT_EQ(offset, 0.0f);
    }
    EXPECT_EQ(shop->input_detected, !c.press_used);
    // The same press going on: a used press does nothing more.
    shop->OnMove({from.x + 1.5f * c.dx, from.y});
    if (c.press_used) {
        EXPECT_EQ(shop->active_container_id, c.page_after);
    }
    for (size_t p = 0; c.press_used && p < rest.size(); ++p)
        EXPECT_FLOAT_EQ(page_xs()[p], rest[p] + 1000.0f * static_cast<float>(c.start_page - c.page_after));
}

INSTANTIATE_TEST_SUITE_P(
    DeadZone, ShopPaging,
    ::testing::Values(SwipeCase{"50 px: a shaky finger", 0, -50.0f, 0, false, false},
                      SwipeCase{"120 px left: drags", 0, -120.0f, 0, true, false},
                      SwipeCase{"120 px right: drags", 1, 120.0f, 1, true, false},
                      SwipeCase{"exactly the dead zone: nothing", 1, 200.0f, 1, false, false},
                      SwipeCase{"250 px left: next page", 0, -250.0f, 1, false, true},
                      SwipeCase{"250 px right: previous page", 2, 250.0f, 1, false, true},
                      SwipeCase{"right on the first page: snaps back", 0, 250.0f, 0, false, true},
                      SwipeCase{"left on the last page: snaps back", 2, -250.0f, 2, false, true}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

TEST_F(ShopBench, AReleaseTurnsPastTheDeadZoneAndOtherwiseSnapsBack) {
    build();
    open();
    const engine::Vec2 from{500.0f, 700.0f};
    world->input().set_pointer(from);

    // Dragged 120 pixels for a few frames, then let go: back to rest, same page.
    shop->OnDown(from);
    for (int i = 0; i < 5; ++i) {
        shop->OnMove({from.x - 120.0f, from.y});
        step();
    }
    EXPECT_LT(page_xs()[0], 0.0f);
    shop->OnEnd({from.x - 120.0f, from.y});
    EXPECT_EQ(page_xs(), (std::vector<float>{0.0f, 1000.0f, 2000.0f}));
    EXPECT_EQ(shop->active_container_id, 0);
    EXPECT_FALSE(shop->input_detected);

    // A release past the dead zone that no move reported turns the page; never past either end.
    const struct {
        float dx;
        int page;
    } releases[] = {{-230.0f, 1}, {-230.0f, 2}, {-230.0f, 2}, {230.0f, 1}, {230.0f, 0}, {230.0f, 0}};
    for (const auto& r : releases) {
        shop->OnDown(from);
        shop->OnEnd({from.x + r.dx, from.y});
        EXPECT_EQ(shop->active_container_id, r.page);
        EXPECT_FLOAT_EQ(page_xs()[0], -1000.0f * r.page);
    }
    EXPECT_EQ(log_count("1"), 2);
}

// The handlers hear every press of the game: throws in a match, swipes on the outfit page.
TEST_F(ShopBench, SwipesTurnNoPageWhileTheBallPagesAreNotOnScreen) {
    build();
    const engine::Vec2 from{500.0f, 700.0f};
    world->input().set_pointer(from);
    for (bool outfit_page : {false, true}) {
        SCOPED_TRACE(outfit_page ? "shop open on its outfit page" : "shop closed");
        if (outfit_page) {
            open();
            balls_parent->set_active(false);
            clothes_parent->set_active(true);
        }
        shop->OnDown(from);
        shop->OnMove({from.x - 120.0f, from.y});
        shop->OnMove({from.x - 250.0f, from.y});
        shop->OnEnd({from.x - 250.0f, from.y});
        EXPECT_EQ(shop->active_container_id, 0);
        EXPECT_EQ(page_xs(), (std::vector<float>{0.0f, 1000.0f, 2000.0f}));
        EXPECT_EQ(log_count("1"), 0);
    }
}

TEST_F(ShopBench, ResizingTheScreenKeepsThePagesOneScreenApartAroundThePageInView) {
    build();
    open();
    shop->move_Container_up(-1);
    world->screen().width = 800;
    step();
    EXPECT_EQ(page_xs(), (std::vector<float>{-800.0f, 0.0f, 800.0f}));
    shop->move_Container_up(-1);
    EXPECT_EQ(page_xs(), (std::vector<float>{-1600.0f, -800.0f, 0.0f}));
}

TEST_F(ShopBench, APageTurnMovesARestingPageByOneScreenWidthEachTime) {
    build();
    open();
    Container_S_Controller& page = *shop->List_Container_balls[0]->get_component<Container_S_Controller>();
    world->screen().width = 800;
    page.moveposition_up(1);
    page.moveposition_up(1);
    EXPECT_FLOAT_EQ(page.transform().local_position().x, 1600.0f);
    EXPECT_FLOAT_EQ(page.position_ref.x, 1600.0f);
    // Dragging at 1200 units a second moves 20 a frame, and stops a tenth of the screen away.
    page.moveposition_(-1, 1200.0f, 80.0f);
    EXPECT_NEAR(page.transform().local_position().x, 1580.0f, 1e-3f);
    for (int i = 0; i < 10; ++i)
        page.moveposition_(-1, 1200.0f, 80.0f);
    EXPECT_FLOAT_EQ(page.transform().local_position().x, 1520.0f);
}

// A snap-back settles over 0.3 s; a page turned meanwhile must not be pulled back by it, or the
// page in view is not the one the page number and the draw go by. Each move stops the page's
// running tweens first.
TEST_F(ShopBench, APageTurnedWhileASnapBackSettlesStaysTurned) {
    build();
    open();
    const engine::Vec2 from{500.0f, 700.0f};
    world->input().set_pointer(from);
    struct Turn {
        float dx;
        int page;
    };
    // A drag let go inside the dead zone snaps back; 0.05 s later a swipe turns the page.
    for (const Turn& t : {Turn{-230.0f, 1}, Turn{-230.0f, 2}, Turn{230.0f, 1}}) {
        SCOPED_TRACE(t.page);
        shop->OnDown(from);
        for (int i = 0; i < 5; ++i) {
            shop->OnMove({from.x + (t.dx < 0 ? -120.0f : 120.0f), from.y});
            step();
        }
        shop->OnEnd({from.x + (t.dx < 0 ? -120.0f : 120.0f), from.y});
        step(3);
        shop->OnDown(from);
        shop->OnEnd({from.x + t.dx, from.y});
        step(30);
        EXPECT_EQ(shop->active_container_id, t.page);
        EXPECT_FLOAT_EQ(page_xs()[static_cast<size_t>(t.page)], 0.0f)
            << "the page drawn from is the one in view";
    }
}

} // namespace
