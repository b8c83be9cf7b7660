// A player of a match, human or computer: set-up, the swipe that requests a throw, its round, resets,
// outfits and ball looks.
//
// Sections: configured and run-time fields, I_Player, the player's own operations, the round.
// The round lives in Player_Round.cpp.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"
#include "platform/physics/collision.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"
#include "support/I_Player.h"

namespace engine {
class Animator;
class Camera;
class Canvas;
class MeshRenderer;
class RectTransform;
class SceneObject;
class Text;
} // namespace engine

class Camera_Follow;
class ParabolaController;
class Player_Ui_Manager;
class single_audio_controller;

class Player_Controller : public engine::Component, public I_Player {
public:
    // ---- fields (configured ones are set on the character template) ----
    engine::SceneObject* player_parent = nullptr; // the player root, parent of the character
    int PlayerId = -1;                            // index in GameManager::Players_Instances
    bool m_isMainPlayer = false;
    Player_Ui_Manager* m_Player_Ui_Manager = nullptr;
    bool m_MainPlayer_CanShoot = false;
    engine::Animator* anim = nullptr;
    engine::Ref<engine::SceneObject> target; // lives in the sub-level, which a level change replaces
    engine::SceneObject* Root_Container = nullptr;
    engine::SceneObject* RootEnd = nullptr;
    ParabolaController* Parabola_ctr = nullptr;
    engine::LayerMask mask = engine::LayerMask::everything(); // configured: what the aiming ray hits
    single_audio_controller* A_Controller = nullptr;
    engine::AudioClipPtr shoot;    // configured: the release sound
    engine::AudioClipPtr miss;     // configured: the human player's missed throw
    engine::Text* Score = nullptr; // configured: floats over the character's head
    std::string playerFont;        // configured, never read
    engine::Ref<engine::Camera> cam;
    bool InTarget = false;
    int goalCount = 0;
    float autoShoot_Accuracy = 0.0f;
    engine::Vec2 First_Pos{0.0f};
    // The last swipe went down on open ground: one that went down on the UI (a panel, a button)
    // belongs to the UI and throws nothing.
    bool swipe_in_world = true;
    engine::Vec3 m_targetrotation{0.0f};
    engine::SceneObject* headTarget = nullptr;
    engine::Ref<Camera_Follow> cam_f;
    engine::Vec3 Target_Pos_Backward{0.0f};
    std::optional<engine::RaycastHit> hit;
    engine::WaitForSeconds wait{0.0f};
    engine::WaitFrame waitFixedUpdate;
    engine::MeshRenderer* playerMesh = nullptr; // configured: the body
    int effect_multi = 0;                       // hit streak
    int Score_count = 0;
    std::vector<engine::SceneObject*> list_Clothes; // configured: index = outfit id; 0 and 1 wear nothing
    engine::SceneObject* current_clothes = nullptr;
    std::vector<engine::MaterialPtr> list_ball_materials; // configured: index = ball id

    // ---- I_Player ----
    void Control_Start(engine::Vec2 pos) override;
    void Control_Move(engine::Vec2 pos) override;
    void Control_End(engine::Vec2 pos) override;
    int R_score_Count() override { return Score_count; }
    engine::Routine new_Round_Shoot() override;
    engine::Routine Set_Players() override;
    void Player_Reset() override;
    void Ball_Reset() override;
    engine::Routine Checking_For_In_target() override;
    bool is_MainPlayer() override { return m_isMainPlayer; }
    bool MainPlayer_CanShoot(bool cShoot) override;
    engine::Routine AI_Shoot() override;
    engine::Routine Player_End_Result(int id) override;
    void new_game() override {}
    void GameOver_To_ShopUi() override;
    void win_to_mainmenu() override;
    void Hide(bool state) override;
    engine::SceneObject* r_GameObject() override { return player_parent; }
    Player_Controller* as_controller() override { return this; }
    bool card(Player_Card& out) override;

    // ---- the player's own operations ----
    engine::SceneObject* m_head_target() const { return headTarget; }
    void init();
    static engine::Vec3 convertToV3(engine::Vec2 pos2) { return engine::Vec3{pos2.x, 0.0f, pos2.y}; }
    engine::Vec3 Direction_From_To_Target(engine::Vec3 start, engine::Vec3 end);
    void Setup_Camera_shop();
    void change_clothes(int id);
    void changeBall_Mats(int id);

    // ---- the round (Player_Round.cpp) ----
    // An opponent misses by up to this many degrees either side of the target, about the vertical.
    static constexpr float kStillAimSpread = 10.0f;
    static constexpr float kMovingAimSpread = 15.0f; // while the target moves
    engine::Routine Wait_For_Target();
    void testUniformShoot();
    void collisiontriggere(std::string name);
    engine::Routine Moving_Backward();

    // Where the floating name's head point was last seen on screen, and from what: the same head
    // point seen by the same camera lands on the same pixel, so it is not projected again.
    struct NameSpot {
        bool known = false;
        engine::Vec3 head{0.0f}, eye{0.0f};
        engine::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        float fov = 0.0f;
        int width = 0, height = 0;
        engine::Vec3 pixel{0.0f};
    };
    // What the last placement of the floating name read. While nothing it read around the text
    // has changed since (the canvas, its scaling and the screen, the boxes and poses from the
    // text up to the canvas), the next placement finds the same canvas, the same canvas unit on
    // screen and the same box around the text (`around`). When it also left the text where it was
    // (bit for bit), placing it again at the same pixel would leave it there too (`still`).
    struct NamePlacement {
        struct Box {
            const engine::RectTransform* rect = nullptr; // null for a plain grouping object
            engine::Vec2 size{0.0f}, anchor{0.0f}, pivot{0.0f};
        };
        static constexpr int kMaxDepth = 8; // deeper texts are placed from scratch every frame
        bool around = false, still = false;
        const engine::Text* text = nullptr;
        engine::Vec2 pixel{0.0f};
        engine::Canvas* canvas = nullptr;
        engine::Vec2 reference{0.0f};
        int scaling = 0, width = 0, height = 0;
        unsigned long long text_version = 0, hierarchy = 0;
        int depth = 0;
        std::array<Box, kMaxDepth> boxes{};
        engine::UiRect unit{};      // one canvas unit on screen
        engine::UiBox parent_box{}; // the box of the text's parent, in canvas units
    };

protected:
    void on_create() override;
    void on_start() override;
    void on_update() override;
    void on_destroy() override;

private:
    // An opponent's set-up draws its looks first, a reset its identity first.
    void dress_in_random_looks();
    void take_new_identity();
    void face_forward();
    // The scene's target marker, or the volume named "Target" where no marker is found.
    engine::SceneObject* find_target() const;
    // An opponent's turn off the line to the target, in degrees; kept in autoShoot_Accuracy too.
    float draw_aim_error();
    // The last bonus ball is settled: its coins are offered and the bonus match ends.
    void end_bonus();
    bool reached_step_back_point() const;
    void tell_miss();

    NameSpot name_spot_;
    NamePlacement name_placed_;
};
