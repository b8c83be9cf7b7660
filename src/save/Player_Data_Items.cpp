// The ownership record of "/Items.dt": which balls and outfits of the shop are owned.
#include "save/Player_Data_Items.h"

#include "save/save_hooks.h"

namespace {
// Fills column 0 with the row's own index and column 1 with the owned flag: a count of 3 gives (0,
// 1), (1, 0), (2, 0). A zero or negative count gives a grid without rows, so nothing is owned.
save::IntGridRef first_item_owned(int count) {
    auto grid = std::make_shared<save::IntGrid>(count, save::kGridColumns);
    for (int i = 0; i < grid->rows(); ++i) {
        grid->at(i, 0) = i;
        grid->at(i, 1) = i == 0 ? 1 : 0;
    }
    return grid;
}
} // namespace

Player_Data_Items::Player_Data_Items(save::IntGridRef Balls_list_stat, save::IntGridRef Clothes_list_stat)
    : Ball_State(std::move(Balls_list_stat)), Clothes_State(std::move(Clothes_list_stat)) {}

Player_Data_Items::Player_Data_Items(int ball_Count, int Clothes_Count)
    : Ball_State(first_item_owned(ball_Count)), Clothes_State(first_item_owned(Clothes_Count)) {
    // Hands over the pointers this record itself holds, so a later change to a live grid also
    // shows in the record. Without the hook the fresh grids belong to this record alone.
    if (save::SaveHooks::install_item_grids) save::SaveHooks::install_item_grids(Ball_State, Clothes_State);
}

save::SaveRecord Player_Data_Items::to_save_record(std::string_view library_name) const {
    return {std::string(class_name),
            std::string(library_name),
            {{"Ball_State", Ball_State}, {"Clothes_State", Clothes_State}}};
}

std::optional<Player_Data_Items> Player_Data_Items::from_save_record(const save::SaveRecord& record) {
    if (record.class_name != class_name) return std::nullopt;
    save::IntGridRef balls = record.find_grid("Ball_State");
    save::IntGridRef clothes = record.find_grid("Clothes_State");
    // One absent grid refuses the whole record, so no caller receives half an ownership state.
    if (!balls || !clothes) return std::nullopt;
    return Player_Data_Items(std::move(balls), std::move(clothes));
}
