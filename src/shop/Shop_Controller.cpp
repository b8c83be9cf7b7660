// The shop: builds the pages of each kind of item from its catalogue and "/Items.dt", and turns
// the ball pages on a horizontal swipe. The draws are in Shop_Lottery.cpp.
//
// Sections: lifecycle · building the pages · ownership grids · paging · what the shop shows
#include "shop/Shop_Controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "players/InputMoth.h"
#include "save/SaveSystem.h"
#include "save/save_hooks.h"
#include "score/Score_Manager.h"
#include "shop/Button_Infos.h"
#include "shop/Container_S_Controller.h"
#include "ui/Ui_Manager.h"

namespace {

constexpr float kParkedAway = 5000.0f;
constexpr float kDragReach = 0.1f; // a dragged page stays within this fraction of the screen width
constexpr float kDragStart = 0.4f; // of the dead zone: below it a move is only a shaky finger
constexpr int kGridColumns = 2;

// The page parents are usually inactive when the shop looks for them (the outfit page always
// is), so inactive objects count here.
engine::SceneObject* find_tagged(engine::Scene& scene, std::string_view tag) {
    const engine::SceneObject* found = nullptr;
    for (engine::SceneObject* root : scene.roots()) {
        root->visit_children_first(true, [&](const engine::SceneObject& o) {
            if (o.compare_tag(tag)) found = &o;
            return found == nullptr;
        });
        if (found) break;
    }
    return const_cast<engine::SceneObject*>(found);
}

save::IntGridRef zero_grid(size_t rows) {
    return std::make_shared<save::IntGrid>(static_cast<int>(rows), kGridColumns);
}

// A file written for a smaller catalogue gets the missing items as locked rows; rows past the
// catalogue stay, so a later, larger catalogue still finds what was owned there.
save::IntGridRef grown_to(const save::IntGridRef& grid, size_t rows, bool& grew) {
    if (grid->rows() >= static_cast<int>(rows)) return grid;
    grew = true;
    auto out = zero_grid(rows);
    for (int i = 0; i < out->rows(); ++i) {
        out->at(i, 0) = i;
        if (i < grid->rows()) {
            out->at(i, 0) = grid->at(i, 0);
            out->at(i, 1) = grid->at(i, 1);
        }
    }
    return out;
}

bool catalogue_has(const std::vector<Shop_Item>& records, int id) {
    return std::any_of(records.begin(), records.end(), [id](const Shop_Item& r) { return r.Item_Id == id; });
}

} // namespace

// ---- lifecycle ----

void Shop_Controller::on_create() {
    instance = this;
    for (size_t k = 0; k < kShopKinds; ++k) {
        Shelf& s = shelves[k];
        s.parent = find_tagged(scene(), kShop_Kinds[k].parent_tag);
        s.pages.clear();
        s.grid = zero_grid(s.catalogue.size());
    }
    // A record built with fresh default grids hands them to the shop as its live grids.
    save::SaveHooks::install_item_grids = [this](save::IntGridRef b, save::IntGridRef c) {
        const Player_Data_Items record(std::move(b), std::move(c));
        for (size_t k = 0; k < kShopKinds; ++k)
            shelves[k].grid = record.*kShop_Kinds[k].saved_grid;
    };
}

// The swipe handlers stay registered for the whole run; they check for themselves whether the
// ball pages are on screen. The UI manager is handed the page parents it switches between.
void Shop_Controller::on_start() {
    transform().set_position(transform().position() + engine::Vec3(kParkedAway, 0.0f, 0.0f));
    for (size_t k = 0; k < kShopKinds; ++k)
        start_routine(container_Object_all(shelves[k].pages, static_cast<int>(k), shelves[k].parent));
    if (Ui_Manager* ui = Ui_Manager::instance) {
        ui->shop_pages.clear();
        for (const Shelf& s : shelves)
            ui->shop_pages.push_back(s.parent);
    }
    DelVoidVec began, moved, ended;
    began.add(this, &Shop_Controller::OnDown);
    moved.add(this, &Shop_Controller::OnMove);
    ended.add(this, &Shop_Controller::OnEnd);
    InputMoth::Assign_ControlsToAllInput(began, moved, ended);
    m_savescore.add(this, &Shop_Controller::savescore);
    show_page_number();
}

void Shop_Controller::on_update() {
    follow_screen_width();
    refresh_draw_buttons();
}

void Shop_Controller::on_destroy() {
    if (instance != this) return;
    if (Ui_Manager::instance) Ui_Manager::instance->shop_pages.clear();
    reset_statics();
}

void Shop_Controller::reset_statics() {
    instance = nullptr;
    selected_items.fill(nullptr);
    save::SaveHooks::install_item_grids = nullptr;
}

// ---- building the pages ----

int Shop_Controller::pages_for(int item_count) {
    if (item_count <= 0) return 0;
    return item_count / kItemsPerPage + (item_count % kItemsPerPage != 0 ? 1 : 0);
}

int Shop_Controller::count_pages(Shelf& shelf, const std::vector<Shop_Item>& items) {
    shelf.item_count = static_cast<float>(items.size());
    shelf.page_count = pages_for(static_cast<int>(items.size()));
    return shelf.page_count;
}

int Shop_Controller::r_Number_Of_Container(const std::vector<Balls_Shop_Object>& balls_Objects) {
    return count_pages(shelf(Items_Shop::ball), balls_Objects);
}

int Shop_Controller::r_number_of_container(const std::vector<Clothes_Shop_Object>& clothes_objects) {
    return count_pages(shelf(Items_Shop::charachters), clothes_objects);
}

// One page a frame; the fillings wait until every page of their kind stands.
engine::Routine Shop_Controller::container_Object_all(std::vector<engine::SceneObject*>& list_Container,
                                                      int Type_Items, engine::SceneObject* m_parent) {
    Shelf& s = shelves[static_cast<size_t>(Type_Items)];
    const int n = count_pages(s, s.catalogue);
    const int count = static_cast<int>(s.item_count);
    if (m_parent) laid_out_width_ = Container_S_Controller::screen_width_units(*m_parent);
    for (int i = 0; i < n; ++i) {
        const float x = i == 0 ? 0.0f : laid_out_width_ * i;
        Spawn_Container({x, 0.0f, 0.0f}, list_Container, m_parent);
        co_await engine::end_of_frame;
    }
    co_await Set_Items(list_Container, count, Type_Items, m_parent);
}

void Shop_Controller::Spawn_Container(engine::Vec3 Position, std::vector<engine::SceneObject*>& objects,
                                      engine::SceneObject* parent) {
    engine::SceneObject& page = scene().instantiate(Container_Item_Prefab);
    objects.push_back(&page);
    page.set_parent(parent, false);
    page.transform().set_local_position(Position);
    page.transform().set_local_scale(engine::Vec3(1.0f));
    // The page may start long after this (its parent shows only with the shop), and a page turn
    // needs its rest position before that.
    if (auto* pages = page.get_component<Container_S_Controller>()) pages->position_ref = Position;
}

engine::Routine Shop_Controller::Set_Items(std::vector<engine::SceneObject*>& list_Container, int items_Count,
                                           int Type_items, engine::SceneObject*) {
    const Shop_Kind& kind = kShop_Kinds[static_cast<size_t>(Type_items)];
    Shelf& s = shelves[static_cast<size_t>(Type_items)];
    load_grids();
    const int pages = static_cast<int>(list_Container.size());
    if (kind.draws_by_page) s.locked_by_page.assign(static_cast<size_t>(std::max(pages, 3)), {});

    int k = 0;
    for (int p = 0; p < pages; ++p) {
        engine::SceneObject* page_object = list_Container[static_cast<size_t>(p)];
        page_object->set_name(kind.page_name + std::to_string(p + 1));
        auto* page = page_object->get_component<Container_S_Controller>();
        for (int slot = 0; page && slot < kItemsPerPage && k < items_Count; ++slot) {
            Button_Infos* button = page->Childs[static_cast<size_t>(k % kItemsPerPage)];
            s.buttons.push_back(button);
            const Shop_Item& record = s.catalogue[static_cast<size_t>(k)];
            button->m_Item_Id = record.Item_Id;
            button->m_img = record.img;
            button->m_Price = record.Price;
            const save::IntGrid& grid = *s.grid;
            button->m_Owned = k < grid.rows() && grid.at(k, 1) == 1;
            if (!button->m_Owned)
                (kind.draws_by_page ? s.locked_by_page[static_cast<size_t>(p)] : s.locked).push_back(button);
            button->Items_Type = kind.type;
            button->object().set_name(kind.item_name + std::to_string(button->m_Item_Id));
            button->object().set_active(true);
            ++k;
        }
        co_await engine::end_of_frame;
    }

    // A saved id that no item carries (an edited file, a catalogue that shrank) selects nothing;
    // the player keeps wearing what it was dressed in when it was set up.
    const int saved = *kind.id_in_use;
    if (!catalogue_has(s.catalogue, saved))
        engine::log::warning(std::string("shop: the saved ") + kind.noun + " " + std::to_string(saved) +
                             " is not in the catalogue; nothing is selected");
    show_page_number();
}

// ---- ownership grids ----

// Each filling reads the file again in its first step, so the second one keeps a fresh copy of
// what the first one read or wrote.
void Shop_Controller::load_grids() {
    data_Items = SaveSystem::Load_Player_items_satat();
    if (!data_Items) {
        // First start: the grids follow the catalogues, with only the first item of each kind owned.
        for (Shelf& s : shelves) {
            s.grid = zero_grid(s.catalogue.size());
            for (int i = 0; i < s.grid->rows(); ++i) {
                s.grid->at(i, 0) = i;
                s.grid->at(i, 1) = i == 0 ? 1 : 0;
            }
        }
        save_grids();
        return;
    }
    bool grew = false;
    for (size_t k = 0; k < kShopKinds; ++k) {
        save::IntGridRef& saved = (*data_Items).*kShop_Kinds[k].saved_grid;
        shelves[k].grid = grown_to(saved, shelves[k].catalogue.size(), grew);
        saved = shelves[k].grid;
    }
    if (!grew) return;
    engine::log::info("shop: \"/Items.dt\" had fewer items than the shop; the new ones are locked");
    save_grids();
}

void Shop_Controller::save_grids() const {
    std::array<save::IntGridRef, kShopKinds> grids;
    for (size_t k = 0; k < kShopKinds; ++k)
        grids[k] = shelves[k].grid;
    const Player_Data_Items record = items_record(grids);
    SaveSystem::Save_Player_items_stat(record.Ball_State, record.Clothes_State);
}

std::vector<int> Shop_Controller::owned_ids(int Type_Items) const {
    const Shelf& s = shelves[static_cast<size_t>(Type_Items)];
    std::vector<int> ids;
    for (size_t k = 0; s.grid && k < s.catalogue.size() && static_cast<int>(k) < s.grid->rows(); ++k)
        if (s.grid->at(static_cast<int>(k), 1) == 1) ids.push_back(s.catalogue[k].Item_Id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// ---- paging ----

// Only while the ball pages are on screen: the handlers hear every press of the game, and a
// throw in a match or a swipe on the outfit page must not turn hidden pages.
bool Shop_Controller::paging_allowed() const {
    return Ui_Manager::instance && Ui_Manager::instance->isShop && Container_Parent_balls &&
           Container_Parent_balls->active_in_hierarchy() && number_Of_Container_Balls > 0;
}

float Shop_Controller::swipe_dx(engine::Vec2 pos) const {
    return pos.x - pos_joystick.x;
}

void Shop_Controller::OnDown(engine::Vec2) {
    if (!paging_allowed()) return;
    input_detected = true;
    pos_joystick = world().input().pointer_position();
}

void Shop_Controller::OnMove(engine::Vec2 pos) {
    if (!input_detected) return;
    if (!paging_allowed()) {
        input_detected = false;
        return;
    }
    const float dx = swipe_dx(pos);
    const float reach = deadZone * static_cast<float>(world().screen().width);
    if (std::fabs(dx) < reach && std::fabs(dx) > kDragStart * reach) {
        move_container(dx > 0.0f ? 1 : -1);
        return;
    }
    if (std::fabs(dx) <= reach) return;
    input_detected = false;
    let_go_of_press();
    const int last = number_Of_Container_Balls - 1;
    if (dx > 0.0f) {
        if (active_container_id == 0)
            reset_pos();
        else
            move_Container_up(1);
    } else {
        if (active_container_id == last)
            reset_pos();
        else
            move_Container_up(-1);
    }
}

void Shop_Controller::OnEnd(engine::Vec2 pos) {
    if (!input_detected) return;
    input_detected = false;
    if (!paging_allowed()) return;
    const float dx = swipe_dx(pos);
    const float reach = deadZone * static_cast<float>(world().screen().width);
    if (dx > reach && active_container_id != 0)
        move_Container_up(1);
    else if (dx < -reach && active_container_id + 1 != number_Of_Container_Balls)
        move_Container_up(-1);
    else
        reset_pos();
}

// A press that moves the pages is a drag, not a tap: whatever it went down on is not pressed when
// it lifts, however short the drag (a dead zone may start the pages moving within the UI's slop).
void Shop_Controller::let_go_of_press() {
    if (auto* ui = world().subsystem<engine::UiSystem>()) ui->cancel_press();
}

void Shop_Controller::move_container(int dire) {
    let_go_of_press();
    for (engine::SceneObject* page : List_Container_balls)
        if (auto* c = page->get_component<Container_S_Controller>())
            c->moveposition_(dire, speed, Container_S_Controller::screen_width_units(*page) * kDragReach);
}

void Shop_Controller::move_Container_up(int dire) {
    active_container_id =
        std::clamp(active_container_id - dire, 0, std::max(number_Of_Container_Balls - 1, 0));
    engine::log::info(std::to_string(active_container_id));
    for (engine::SceneObject* page : List_Container_balls)
        if (auto* c = page->get_component<Container_S_Controller>()) c->moveposition_up(dire);
    show_page_number();
}

void Shop_Controller::reset_pos() {
    for (engine::SceneObject* page : List_Container_balls)
        if (auto* c = page->get_component<Container_S_Controller>()) c->reset_pos();
}

void Shop_Controller::savescore(int x) {
    SaveSystem::Save_Currency_Count(x);
}

// ---- what the shop shows ----

// The window can be resized: the pages stay one screen apart, the one in view at the centre.
void Shop_Controller::follow_screen_width() {
    if (!Container_Parent_balls || laid_out_width_ <= 0.0f) return;
    const float width = Container_S_Controller::screen_width_units(*Container_Parent_balls);
    if (width <= 0.0f || width == laid_out_width_) return;
    laid_out_width_ = width;
    auto place = [width](const std::vector<engine::SceneObject*>& pages, int in_view) {
        for (size_t i = 0; i < pages.size(); ++i) {
            auto* page = pages[i]->get_component<Container_S_Controller>();
            if (!page) continue;
            const engine::Vec3 at = page->position_ref;
            page->position_ref = {width * static_cast<float>(static_cast<int>(i) - in_view), at.y, at.z};
            page->transform().set_local_position(page->position_ref);
        }
    };
    for (size_t k = 0; k < kShopKinds; ++k)
        place(shelves[k].pages, k == kBalls ? active_container_id : 0);
}

void Shop_Controller::show_page_number() {
    if (!page_indicator) return;
    page_indicator->text = number_Of_Container_Balls > 0 ? std::to_string(active_container_id + 1) + "/" +
                                                               std::to_string(number_Of_Container_Balls)
                                                         : "";
}
