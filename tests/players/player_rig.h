// A player's hierarchy for tests, built the way the character templates build it, and handles to its parts.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"

namespace engine {
class Animator;
class AudioSource;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
} // namespace engine
class ParabolaController;
class Player_Controller;

struct RigOptions {
    // Path points in the container, named p0, p1, ...; the last one carries the end marker.
    std::vector<engine::Vec3> path{{0, 0, 0}, {0, 2, 2}, {0, 3, 4}, {0, 2, 6}, {0, 0, 8}};
    float speed = 5.0f;
    engine::Vec3 spin{0.0f, 0.0f, 0.0f};
    int effects = 3;
    int outfits = 4;    // outfit ids 0 .. outfits - 1
    int ball_looks = 4; // ball ids 0 .. ball_looks - 1
};

struct PlayerRig {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* character = nullptr;
    engine::SceneObject* path = nullptr;
    engine::SceneObject* ball = nullptr;
    std::vector<engine::SceneObject*> points;
    Player_Controller* player = nullptr;
    ParabolaController* flight = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::TrailRenderer* trail = nullptr;
    std::vector<engine::ParticleSystem*> effects;
    engine::Animator* animator = nullptr;
    engine::MeshRenderer* ball_look = nullptr;
    engine::MeshRenderer* body_look = nullptr;
};

// Idle (tag "idle") -> Throw on "Shoot", whose event at half time calls testUniformShoot, back to
// Idle at its end; "BackWard" walks back; "Restart" from anywhere to Idle; "win" and "lose".
engine::Template player_template(const RigOptions& options = {});
// The handles of a built player root.
PlayerRig rig_of(engine::SceneObject& root);
