// Every kind of item the shop sells, each from its own row: its pages follow its own catalogue,
// its draw button unlocks only its own items, and pressing one of its items saves the selection
// in its own field of "/shop.dt".
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "shop/Shop_Kinds.h"
#include "shop_bench.h"
#include "support/Match_Port.h"

using shoptest::grid;
using shoptest::ShopBench;

namespace {

// 19 balls and 10 outfits: no two kinds have the same number of pages, so a kind built from
// another's catalogue shows.
TEST_F(ShopBench, EachKindsPagesFollowItsOwnCatalogue) {
    struct Expected {
        Items_Shop type;
        int items;
        int pages;
        const char* last_page;
        std::vector<size_t> locked; // per page for a kind that draws by page, else for the kind
    };
    const Expected kinds[] = {
        {Items_Shop::ball, 19, 3, "Ball_Page_3", {8, 9, 1}},
        {Items_Shop::charachters, 10, 2, "Clothes_Page_2", {9}},
    };
    static_assert(std::size(kinds) == kShopKinds, "a row for every kind");
    build(19, 10);
    for (const Expected& e : kinds) {
        const Shop_Kind& kind = shop_kind(e.type);
        const Shop_Controller::Shelf& shelf = shop->shelf(e.type);
        SCOPED_TRACE(kind.noun);
        EXPECT_EQ(shelf.page_count, e.pages);
        ASSERT_EQ(shelf.pages.size(), static_cast<size_t>(e.pages));
        EXPECT_EQ(shelf.pages.back()->name(), e.last_page);
        ASSERT_NE(shelf.parent, nullptr);
        EXPECT_TRUE(shelf.parent->compare_tag(kind.parent_tag));
        for (const engine::SceneObject* page : shelf.pages)
            EXPECT_EQ(page->parent(), shelf.parent);
        ASSERT_EQ(shelf.buttons.size(), static_cast<size_t>(e.items));
        for (const Button_Infos* b : shelf.buttons)
            EXPECT_EQ(b->Items_Type, e.type);
        std::vector<size_t> locked;
        if (kind.draws_by_page)
            for (size_t p = 0; p < static_cast<size_t>(e.pages); ++p)
                locked.push_back(shelf.locked_by_page[p].size());
        else
            locked.push_back(shelf.locked.size());
        EXPECT_EQ(locked, e.locked);
    }
}

// A draw of one kind (what its draw button calls) unlocks one of that kind's locked items and
// saves it; every other kind keeps what it owned, in the shop and in "/Items.dt".
TEST_F(ShopBench, EachKindsDrawButtonUnlocksOnlyItsOwnItems) {
    for (const Shop_Kind& kind : kShop_Kinds) {
        SCOPED_TRACE(kind.noun);
        SaveSystem::Save_Player_items_stat(grid(27, {0, 3}), grid(9, {0, 5}));
        build();
        open();
        std::array<std::vector<int>, kShopKinds> owned;
        for (size_t k = 0; k < kShopKinds; ++k)
            owned[k] = shop->owned_ids(static_cast<int>(k));
        const std::vector<int> candidates = ids(shop->candidates(kind.type));
        Shop_Controller::Shelf& shelf = shop->shelf(kind.type);
        coins(1000);
        step();
        shop->button_Unlock(kind.type);
        run_for(2.5f);

        ASSERT_NE(shelf.last_prize, nullptr);
        const int prize = shelf.last_prize->m_Item_Id;
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), prize), candidates.end())
            << prize << " was not a locked item of the page in view";
        const auto saved = SaveSystem::Load_Player_items_satat();
        ASSERT_TRUE(saved);
        for (size_t k = 0; k < kShopKinds; ++k) {
            SCOPED_TRACE(kShop_Kinds[k].noun);
            std::vector<int> expected = owned[k];
            if (&kShop_Kinds[k] == &kind) {
                expected.push_back(prize);
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(shop->owned_ids(static_cast<int>(k)), expected);
            const save::IntGrid& file_grid = *((*saved).*kShop_Kinds[k].saved_grid);
            for (size_t i = 0; i < shop->shelves[k].catalogue.size(); ++i) {
                const int id = shop->shelves[k].catalogue[i].Item_Id;
                const bool owns = std::find(expected.begin(), expected.end(), id) != expected.end();
                EXPECT_EQ(file_grid.at(static_cast<int>(i), 1), owns ? 1 : 0) << "item " << id;
            }
        }
    }
}

// Pressing an owned item of a kind makes it that kind's selection and writes its id in that kind's
// field of "/shop.dt"; the other field keeps the id in use.
TEST_F(ShopBench, PressingAnOwnedItemSavesItInItsKindsFieldOnly) {
    struct Row {
        Items_Shop type;
        int character_skin; // "/shop.dt" afterwards
        int ball_skin;
    };
    const Row rows[] = {{Items_Shop::ball, 1, 2}, {Items_Shop::charachters, 2, 1}};
    static_assert(std::size(rows) == kShopKinds, "a row for every kind");
    for (const Row& row : rows) {
        const Shop_Kind& kind = shop_kind(row.type);
        SCOPED_TRACE(kind.noun);
        SaveSystem::Save_Player_items_stat(grid(27, {0, 1}), grid(9, {0, 1}));
        build();
        Match_Port::m_Ball_skin_id = 1;
        Match_Port::m_character_skin_id = 1;
        open();
        Button_Infos& item = *shop->shelf(row.type).buttons[1];
        ASSERT_TRUE(item.m_Owned);
        item.taskOnclick();
        for (size_t k = 0; k < kShopKinds; ++k)
            EXPECT_EQ(Shop_Controller::selected_items[k] == &item, kShop_Kinds[k].type == row.type)
                << kShop_Kinds[k].noun << "'s selection";
        EXPECT_TRUE(marked(item));
        const auto saved = SaveSystem::Load_Player_Shop();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->Character_Skin_Id, row.character_skin);
        EXPECT_EQ(saved->Ball_Skin_Id, row.ball_skin);
        EXPECT_EQ(Match_Port::m_character_skin_id, row.character_skin);
        EXPECT_EQ(Match_Port::m_Ball_skin_id, row.ball_skin);
    }
}

} // namespace
