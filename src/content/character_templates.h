// The spawn-point template and the two character templates (opponent, human) with the players' hierarchy.
#pragma once

#include "content/game_assets.h"
#include "platform/scene/scene.h"

namespace content {

// Player root
//   Character      Player_Controller, Animator, MeshRenderer (the body), Player_Ui_Manager,
//                  single_audio_controller, AudioSource
//     Outfit_0..Outfit_n (shown by id), OverHead (world canvas: Flag, Name)
//   Path           tagged "curve_path", local (0, 0.5, 0): Point_0..Point_n, the last one the end marker
//   Ball           tagged "Ball": ParabolaController, Rigidbody, SphereCollider, MeshRenderer, TrailRenderer
//     the flight effects (inactive), Ball_LookAt
// The floating score text goes on the scene's canvas (tag "canvas") when there is one.
engine::Template make_character_template(const GameAssets& assets, bool human);

// A Player_start whose templates are {opponent, human}, the human one picked by id_Item 1.
engine::Template make_spawn_template(const GameAssets& assets);

} // namespace content
