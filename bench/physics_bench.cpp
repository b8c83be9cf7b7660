// One physics step of a level: three balls in flight or rolling among fifty static colliders.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/plane_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Times a single 0.02 s physics step over one shared layout, in two ways. In the first the balls
// fly freely under gravity and are thrown again at intervals; in the second their positions are
// requested before each step. Both build a fresh level outside the timed loop and pass simulate a
// running clock that starts from zero.
struct Level {
    World world;
    // Must stay declared after world: members initialise in declaration order, and this one is
    // fetched from it.
    PhysicsWorld& physics = world.service<PhysicsWorld>();
    std::vector<Rigidbody*> balls;

    explicit Level(bool driven) {
        SceneObject& ground = world.scene().create_object("ground");
        ground.add_component<PlaneCollider>();
        // 49 boxes on a 7 x 7 grid and the ground: fifty statics.
        for (int i = 0; i < 49; ++i) {
            SceneObject& o = world.scene().create_object("obstacle");
            // Columns run from x = -9 to 9 and rows from z = 0 to 18; i = 10 lands at x = 0, z =
            // 3.
            o.transform().set_position(
                {static_cast<float>(i % 7) * 3.0f - 9.0f, 0.5f, static_cast<float>(i / 7) * 3.0f});
            o.add_component<BoxCollider>().set_size({1.0f, 1.0f, 1.0f});
        }
        for (int i = 0; i < 3; ++i) {
            SceneObject& b = world.scene().create_object("ball");
            b.transform().set_position({static_cast<float>(i) * 3.0f - 3.0f, 3.0f, 0.0f});
            b.add_component<SphereCollider>().set_radius(0.25f);
            auto& rb = b.add_component<Rigidbody>();
            // Driven balls get their height from move_position, so gravity is off for them.
            rb.set_use_gravity(!driven);
            rb.set_velocity({0.5f, 0.0f, 6.0f});
            balls.push_back(&rb);
        }
        // An untimed step at time 0, so first-step work is not measured.
        physics.simulate(0.02f, 0.0);
    }
};

void BM_PhysicsStep_FreeBalls(benchmark::State& state) {
    Level level(false);
    double now = 0.0;
    int n = 0;
    for (auto _ : state) {
        now += 0.02;
        level.physics.simulate(0.02f, now);
        // Put them back now and then so they stay among the obstacles.
        if (++n % 100 == 0)
            for (int i = 0; i < 3; ++i) {
                level.balls[static_cast<size_t>(i)]->transform().set_position(
                    {static_cast<float>(i) * 3.0f - 3.0f, 3.0f, 0.0f});
                // Velocity is reset with the position, or the ball would restart with the speed it
                // had gained or lost.
                level.balls[static_cast<size_t>(i)]->set_velocity({0.5f, 0.0f, 6.0f});
            }
    }
}
BENCHMARK(BM_PhysicsStep_FreeBalls);

void BM_PhysicsStep_MovePositionBalls(benchmark::State& state) {
    Level level(true);
    double now = 0.0;
    int n = 0;
    for (auto _ : state) {
        now += 0.02;
        // Sweeps z from 0 to 19.8 in 0.2 steps, past the last row, then jumps back to 0. Height
        // swings between 0.5 and 1.5, so the paths dip below the box tops at 1.0.
        const float z = static_cast<float>(n++ % 100) * 0.2f;
        for (int i = 0; i < 3; ++i)
            level.balls[static_cast<size_t>(i)]->move_position(
                {static_cast<float>(i) * 3.0f - 3.0f, 1.0f + 0.5f * std::sin(z), z});
        level.physics.simulate(0.02f, now);
    }
}
BENCHMARK(BM_PhysicsStep_MovePositionBalls);

} // namespace
