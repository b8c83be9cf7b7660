// The shop's draws, one per kind of item: for the price of a draw, one of the kind's still-locked
// items at random, after seven highlights of random candidates.
#include <algorithm>

#include "platform/core/random.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "save/SaveSystem.h"
#include "score/Score_Manager.h"
#include "shop/Button_Infos.h"
#include "shop/Shop_Controller.h"
#include "support/Sound_Board.h"

namespace {

constexpr float kHighlightSeconds = 0.3f;
constexpr float kDrawSeconds = 2.0f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.5f;

// A controller without a coin manager (a test bench) has nobody to pay.
bool can_pay() {
    return Score_Manager::instance && Score_Manager::Actual_Score >= Score_Manager::kDrawPrice;
}

} // namespace

Shop_Controller::ButtonList& Shop_Controller::locked_of_page(Shelf& shelf, int page) {
    static ButtonList none;
    none.clear();
    if (page < 0 || page >= static_cast<int>(shelf.locked_by_page.size())) return none;
    return shelf.locked_by_page[static_cast<size_t>(page)];
}

// A kind that draws by page is the one the swipe turns: its page in view is active_container_id.
Shop_Controller::ButtonList& Shop_Controller::candidates(Items_Shop type) {
    Shelf& s = shelf(type);
    return shop_kind(type).draws_by_page ? locked_of_page(s, active_container_id) : s.locked;
}

// One draw at a time: the draw buttons rest while one runs, and a draw asked for meanwhile by
// another way is refused as well.
void Shop_Controller::button_Unlock(Items_Shop type) {
    if (draw_running || !can_pay()) return;
    start_routine(Lottery_Button(type));
}

// The coins are taken only at the award; the prize is owned from then on but not put to use.
engine::Routine Shop_Controller::Lottery_Button(Items_Shop type) {
    ButtonList& candidates = this->candidates(type);
    Button_Infos*& pick = shelf(type).last_prize;
    save::IntGridRef& grid = shelf(type).grid;
    if (candidates.empty()) co_return;
    draw_running = true;
    for (engine::Button* b : unlock_buttons)
        b->set_interactable(false);
    // In single precision x reaches 0.3, 0.6, ... 2.1: always seven picks, 2.1 seconds.
    float x = 0.0f;
    do {
        x += kHighlightSeconds;
        pick = candidates[static_cast<size_t>(engine::random::range(0, static_cast<int>(candidates.size())))];
        pick->Fucus_Button(true);
        Sound_Board::play(Sound_Board::Cue::draw_tick);
        co_await engine::WaitForSeconds{kHighlightSeconds};
        pick->Fucus_Button(false);
    } while (x < kDrawSeconds);

    Button_Infos* prize = pick;
    candidates.erase(std::find(candidates.begin(), candidates.end(), prize));
    const int row = prize->m_Item_Id - 1;
    if (grid && row >= 0 && row < grid->rows()) grid->at(row, 1) = 1;
    prize->unlock_Item();
    Sound_Board::play(Sound_Board::Cue::draw_prize);
    prize->m_Owned = true;
    prize->show_label();
    if (Score_Manager::instance) Score_Manager::instance->remove_Score_bying();
    StartSequence(prize->object());
    save_grids();
    for (engine::Button* b : unlock_buttons)
        b->set_interactable(true);
    draw_running = false;
    refresh_draw_buttons();
}

void Shop_Controller::StartSequence(engine::SceneObject& t) {
    engine::TweenManager& tweens = world().service<engine::TweenManager>();
    tweens.sequence()
        .append(tweens.scale(t.transform(), kPulseScale, kPulseSeconds))
        .append(tweens.scale(t.transform(), 1.0f, kPulseSeconds));
}

// A draw button looks as it works: resting while a draw runs, while the balance cannot pay for
// a draw, and while its kind has nothing left to draw (on the page in view, for a kind that draws
// by page).
void Shop_Controller::refresh_draw_buttons() {
    const bool free = !draw_running && can_pay();
    for (engine::Button* button : unlock_buttons) {
        bool usable = free;
        for (size_t k = 0; k < kShopKinds; ++k)
            if (shelves[k].draw_button == button) usable = usable && !candidates(kShop_Kinds[k].type).empty();
        if (button->interactable() != usable) button->set_interactable(usable);
    }
}
