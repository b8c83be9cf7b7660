// A player of a match, human or computer: set-up, the swipe that requests a throw, resets, outfits and ball
// looks.
//
// Sections: lifecycle, set-up, the swipe, resets and the shop, looks. The round is in Player_Round.cpp.
#include "players/Player_Controller.h"

#include <algorithm>
#include <cstring>

#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "players/ParabolaController.h"
#include "score/Player_Ui_Manager.h"
#include "support/Match_Port.h"
#include "support/single_audio_controller.h"
#include "support/tagsRootEnd.h"

namespace {
const engine::Vec3 kHeadAbove{0.0f, 4.0f, 0.0f};
const engine::Vec3 kShopLookAtAbove{0.0f, 2.0f, 0.0f};
const engine::Vec3 kStandBehindSpawn{0.0f, 0.0f, 1.0f};
const engine::Vec3 kPathContainerLocal{0.0f, 0.5f, 0.0f};

template <class T> bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether what the last placement read around the text is all as it was: the same hierarchy
// keeps the same canvas and boxes alive and in place (a component added or destroyed, an object
// re-parented all move it); the version covers every pose from the text up.
bool around_as_before(const engine::Text& text, const Player_Controller::NamePlacement& p) {
    if (!p.around || p.text != &text) return false;
    if (text.scene().hierarchy_version() != p.hierarchy || text.transform().version() != p.text_version)
        return false;
    const engine::Screen& view = text.world().screen();
    if (view.width != p.width || view.height != p.height) return false;
    const engine::Canvas& c = *p.canvas;
    if (c.mode != engine::CanvasMode::screen || !same_bits(c.reference_resolution, p.reference) ||
        static_cast<int>(c.scaling) != p.scaling)
        return false;
    for (int i = 0; i < p.depth; ++i) {
        const Player_Controller::NamePlacement::Box& b = p.boxes[static_cast<size_t>(i)];
        if (b.rect && (!same_bits(b.rect->size, b.size) || !same_bits(b.rect->anchor, b.anchor) ||
                       !same_bits(b.rect->pivot, b.pivot)))
            return false;
    }
    return true;
}

// Pixels to the canvas units of the text's canvas, then the text moved so its pivot lands there.
// `placed` is what this placement read, kept for the next one (see NamePlacement).
void place_on_screen(engine::Text& text, engine::Vec2 pixel, Player_Controller::NamePlacement& placed) {
    placed.still = false;
    auto* box = text.get_component<engine::RectTransform>();
    if (!box) return;
    engine::Canvas* canvas = nullptr;
    std::optional<engine::UiRect> unit;
    std::optional<engine::UiBox> parent_box;
    if (around_as_before(text, placed)) {
        canvas = placed.canvas;
        unit = placed.unit;
        parent_box = placed.parent_box;
    } else {
        placed.around = false;
        canvas = box->canvas();
        if (!canvas) return;
        unit = canvas->to_screen(engine::UiRect{{0.0f, 0.0f}, {1.0f, 1.0f}});
        if (&text.object() != &canvas->object()) {
            // The parent's box folded top-down from the canvas's root box, as canvas_rect_in does.
            std::array<const engine::SceneObject*, 64> chain{};
            size_t length = 0;
            const engine::SceneObject* o = text.object().parent();
            for (; o != &canvas->object() && length < chain.size(); o = o->parent())
                chain[length++] = o;
            if (o == &canvas->object()) {
                engine::UiBox folded{canvas->root_rect(text.world().screen())};
                while (length > 0)
                    folded = engine::place_object(*chain[--length], folded);
                parent_box = folded;
            }
        }
    }
    const std::optional<engine::UiRect> now =
        parent_box ? engine::place_object(text.object(), *parent_box).rect : box->canvas_rect_in(*canvas);
    if (!unit || !now || !(unit->size.x > 0.0f)) return;
    const engine::Vec2 wanted = (pixel - unit->min) / unit->size.x;
    const engine::Vec2 pivot = now->min + box->pivot * now->size;
    const engine::Vec2 delta = wanted - pivot;
    const engine::Vec3 before = text.transform().local_position();
    text.transform().set_local_position(before + engine::Vec3{delta.x, delta.y, 0.0f});

    // Only a screen canvas: a world canvas's box on screen hangs on its camera too.
    if (canvas->mode != engine::CanvasMode::screen || !parent_box) return;
    const bool moved = !same_bits(before, text.transform().local_position());
    if (!placed.around) {
        int depth = 0;
        for (const engine::SceneObject* o = &text.object(); o != &canvas->object(); o = o->parent()) {
            if (depth == Player_Controller::NamePlacement::kMaxDepth) return;
            const auto* rect = o->get_component<engine::RectTransform>();
            placed.boxes[static_cast<size_t>(depth++)] =
                rect ? Player_Controller::NamePlacement::Box{rect, rect->size, rect->anchor, rect->pivot}
                     : Player_Controller::NamePlacement::Box{};
        }
        const engine::Screen& view = text.world().screen();
        placed.around = true;
        placed.text = &text;
        placed.canvas = canvas;
        placed.reference = canvas->reference_resolution;
        placed.scaling = static_cast<int>(canvas->scaling);
        placed.width = view.width;
        placed.height = view.height;
        placed.hierarchy = text.scene().hierarchy_version();
        placed.depth = depth;
        placed.unit = *unit;
        placed.parent_box = *parent_box;
    }
    placed.text_version = text.transform().version(); // after the move: our own touch
    placed.pixel = pixel;
    placed.still = !moved;
}

// Whether placing the text at `pixel` again reads exactly what the last placement read.
bool placed_as_before(const engine::Text& text, engine::Vec2 pixel,
                      const Player_Controller::NamePlacement& p) {
    return p.still && same_bits(p.pixel, pixel) && around_as_before(text, p);
}
} // namespace

// ---- lifecycle ----

void Player_Controller::on_create() {
    Match_Port::Players_Instances.push_back(this);
}

void Player_Controller::on_start() {
    init();
    start_routine(Set_Players());
}

void Player_Controller::on_destroy() {
    // Players live as long as the scene; leaving the list only keeps it free of dangling
    // entries once the scene itself goes away.
    auto& players = Match_Port::Players_Instances;
    players.erase(std::remove(players.begin(), players.end(), static_cast<I_Player*>(this)), players.end());
    if (Match_Port::player_for_shop == this) Match_Port::player_for_shop = nullptr;
}

void Player_Controller::on_update() {
    if (!Score || !headTarget || !cam) return;
    const engine::Vec3 head = headTarget->transform().position();
    const engine::Transform& lens = cam->transform();
    const engine::Vec3 eye = lens.position();
    const engine::Quat turn = lens.rotation();
    const engine::Screen& view = world().screen();
    NameSpot& s = name_spot_;
    if (!s.known || !same_bits(s.head, head) || !same_bits(s.eye, eye) || !same_bits(s.turn, turn) ||
        !same_bits(s.fov, cam->field_of_view) || s.width != view.width || s.height != view.height) {
        s = {true,
             head,
             eye,
             turn,
             cam->field_of_view,
             view.width,
             view.height,
             engine::Camera::project(head, eye, turn, cam->field_of_view, view)};
    }
    const engine::Vec2 pixel{s.pixel.x, s.pixel.y};
    if (!placed_as_before(*Score, pixel, name_placed_)) place_on_screen(*Score, pixel, name_placed_);
}

// ---- set-up ----

void Player_Controller::init() {
    player_parent = object().parent();
    if (player_parent) {
        for (engine::SceneObject* child : player_parent->children()) {
            if (child->compare_tag("curve_path")) {
                Root_Container = child;
            } else if (child->compare_tag("Ball")) {
                Parabola_ctr = child->get_component<ParabolaController>();
                if (Parabola_ctr) Parabola_ctr->player_phy = this;
            }
        }
        if (auto* end = player_parent->get_component_in_children<tagsRootEnd>()) RootEnd = &end->object();
    }
    anim = get_component<engine::Animator>();
    if (anim) anim->bind_event("testUniformShoot", [this] { testUniformShoot(); });
    m_Player_Ui_Manager = get_component<Player_Ui_Manager>();
    cam = engine::Camera::main(scene());
    autoShoot_Accuracy = engine::random::range(3.5f, 5.0f);
    headTarget = &scene().create_object("Camera_HeadTarget");
    headTarget->transform().set_position(transform().position() + kHeadAbove);
    headTarget->set_parent(&object(), true);
    A_Controller = get_component<single_audio_controller>();
    Target_Pos_Backward = transform().position();
}

engine::Routine Player_Controller::Set_Players() {
    PlayerId = Match_Port::PlayerID(this);
    cam_f = scene().find_object_of_type<Camera_Follow>();
    if (PlayerId == Match_Port::mainPlayer) {
        m_isMainPlayer = true;
        DelVoidVec began, moved, ended;
        began.add(this, &Player_Controller::Control_Start);
        moved.add(this, &Player_Controller::Control_Move);
        ended.add(this, &Player_Controller::Control_End);
        InputMoth::Assign_ControlsToAllInput(began, moved, ended);
        Match_Port::player_for_shop = this;
        Setup_Camera_shop();
        if (cam_f) {
            cam_f->set_enabled(true);
            Camera_Follow* rig = Camera_Follow::instance ? Camera_Follow::instance : cam_f.get();
            rig->PlayerFollow = headTarget;
            rig->Change_Camera(rig->Game, headTarget);
        }
        if (m_Player_Ui_Manager) m_Player_Ui_Manager->Set_Player_Visual(true, false, playerMesh);
        change_clothes(Match_Port::m_character_skin_id);
        changeBall_Mats(Match_Port::m_Ball_skin_id);
    } else {
        m_isMainPlayer = false;
        dress_in_random_looks();
        take_new_identity();
    }
    // The human player waits for a play state to grant its first throw.
    co_await Wait_For_Target();
}

void Player_Controller::Setup_Camera_shop() {
    engine::SceneObject& look_at = scene().create_object("shop_look_at");
    look_at.transform().set_position(transform().position() + kShopLookAtAbove);
    look_at.set_parent(&object(), true);
    Match_Port* match = Match_Port::current();
    if (!match) return;
    Match_Port::Shop_Views views;
    views.character_look_at = &look_at.transform();
    views.character_head = headTarget ? &headTarget->transform() : nullptr;
    views.ball = Parabola_ctr ? &Parabola_ctr->transform() : nullptr;
    views.ball_look_at = Parabola_ctr && Parabola_ctr->lookat ? &Parabola_ctr->lookat->transform() : nullptr;
    match->set_shop_views(views);
}

// ---- the swipe ----

void Player_Controller::Control_Start(engine::Vec2 pos) {
    First_Pos = pos;
    const engine::Input& input = world().input();
    swipe_in_world = input.touch_count() == 0 || !input.touch(0).on_ui;
}

void Player_Controller::Control_Move(engine::Vec2 /*pos*/) {}

void Player_Controller::Control_End(engine::Vec2 pos) {
    if (!swipe_in_world) return;
    if (!m_MainPlayer_CanShoot || Match_Port::WinnerGame) return;
    if (Match_Port::shop_open()) return;
    if (!(pos.y - First_Pos.y > 0.0f)) return;
    // One throw per permission: a second delivery of the same touch-up finds it used.
    m_MainPlayer_CanShoot = false;
    Direction_From_To_Target(convertToV3(First_Pos), convertToV3(pos));
    if (anim) anim->set_trigger("Shoot");
}

engine::Vec3 Player_Controller::Direction_From_To_Target(engine::Vec3 start, engine::Vec3 end) {
    m_targetrotation = end - start;
    return m_targetrotation;
}

bool Player_Controller::MainPlayer_CanShoot(bool cShoot) {
    m_MainPlayer_CanShoot = cShoot;
    return cShoot;
}

// ---- resets and the shop ----

void Player_Controller::Player_Reset() {
    // The routines this player hosts and those the states run for it on the game manager (its
    // throws and its result view): none of the last match's may play into the next one.
    stop_all_routines();
    // A reset player holds no throw and has no ball in the target: a play state grants the first
    // throw of the next match. A round that ran on through a fade (the fade clears WinnerGame
    // before the reset) would otherwise hand the human a throw in the main menu, and a throw made
    // there starts the next match 3 units back with a streak of 1.
    m_MainPlayer_CanShoot = false;
    InTarget = false;
    start_routine(Wait_For_Target());
    effect_multi = 0;
    Score_count = 0;
    if (Parabola_ctr) Parabola_ctr->reset_effect();
    if (anim) {
        anim->set_bool("BackWard", false);
        anim->reset_trigger("Shoot");
        if (!anim->has_tag("idle")) anim->set_trigger("Restart");
    }
    const Match_Port* match = Match_Port::current();
    if (const std::optional<engine::Vec3> spawn = match ? match->spawn_point(PlayerId) : std::nullopt) {
        const engine::Vec3 stand = *spawn - kStandBehindSpawn;
        transform().set_position(stand);
        Target_Pos_Backward = stand;
    }
    if (Root_Container) Root_Container->transform().set_local_position(kPathContainerLocal);
    if (m_isMainPlayer) {
        if (Camera_Follow* rig = Camera_Follow::instance) {
            rig->PlayerFollow = headTarget;
            rig->Change_Camera(rig->Game, headTarget);
        }
    } else {
        // Every match brings the opponent a new identity and look.
        take_new_identity();
        dress_in_random_looks();
    }
    if (Parabola_ctr) Parabola_ctr->resetPosRigidBody();
    face_forward();
}

void Player_Controller::Ball_Reset() {
    if (Parabola_ctr) Parabola_ctr->resetPosRigidBody();
    face_forward();
}

void Player_Controller::GameOver_To_ShopUi() {
    Player_Reset();
    if (Parabola_ctr) {
        Parabola_ctr->resetBall_Shop();
        Parabola_ctr->reset_effect();
    }
    if (!m_isMainPlayer && player_parent) player_parent->set_active(false);
}

void Player_Controller::win_to_mainmenu() {
    Player_Reset();
    if (!Parabola_ctr) return;
    Parabola_ctr->resetBall_Shop();
    Parabola_ctr->reset_effect();
}

bool Player_Controller::card(Player_Card& out) {
    out.human = m_isMainPlayer;
    out.in_scene = object().active_in_hierarchy();
    out.hits = Score_count;
    out.overhead_name = m_Player_Ui_Manager ? m_Player_Ui_Manager->Floating_Name : nullptr;
    out.flag = m_Player_Ui_Manager ? m_Player_Ui_Manager->Player_Flag : nullptr;
    return true;
}

void Player_Controller::Hide(bool state) {
    if (player_parent) player_parent->set_active(state);
}

void Player_Controller::face_forward() {
    transform().set_rotation(engine::look_rotation(engine::vec3::forward, engine::vec3::up));
}

// ---- looks ----

void Player_Controller::dress_in_random_looks() {
    // Id 0 is never drawn: it and 1 both mean "no outfit" and "the first ball".
    change_clothes(engine::random::range(1, static_cast<int>(list_Clothes.size())));
    changeBall_Mats(engine::random::range(1, static_cast<int>(list_ball_materials.size())));
}

void Player_Controller::take_new_identity() {
    Match_Port* match = Match_Port::current();
    if (m_Player_Ui_Manager && match)
        m_Player_Ui_Manager->Set_Player_Visual(match->draw_identity(), false, false, playerMesh);
}

void Player_Controller::change_clothes(int id) {
    // The shop's catalogue and the saved selection are meant to stay inside the list; an id
    // outside it leaves the player as it is.
    if (id < 0 || id >= static_cast<int>(list_Clothes.size())) return;
    engine::SceneObject* outfit = list_Clothes[static_cast<size_t>(id)];
    if (id > 1) {
        if (current_clothes) current_clothes->set_active(false);
        current_clothes = outfit;
        if (current_clothes) current_clothes->set_active(true);
        return;
    }
    // 0 and 1 wear nothing.
    if (!current_clothes) return;
    current_clothes->set_active(false);
    current_clothes = outfit;
    if (current_clothes) current_clothes->set_active(false);
}

void Player_Controller::changeBall_Mats(int id) {
    if (id < 0 || id >= static_cast<int>(list_ball_materials.size()) || !Parabola_ctr) return;
    if (auto* look = Parabola_ctr->get_component<engine::MeshRenderer>())
        look->material = list_ball_materials[static_cast<size_t>(id)];
}
