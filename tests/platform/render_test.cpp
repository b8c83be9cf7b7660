// Effects and looks: particle and trail emission on and off, primitive meshes, the sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/compat.h"
#include "platform/render/effects_system.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "platform/render/trail_renderer.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct EffectsTest : ::testing::Test {
    World world;
    // Rounds to whole frames: 0.5 s is 30 steps. Plain truncation could lose a frame when the
    // float quotient falls just under a whole number.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            world.step(kFrame);
    }
    // Starts silent, so a test decides when emission begins. At 20 particles a second one is due
    // every third frame, and with a lifetime of 1 s the rate alone settles at about 20 alive. The
    // reference is good only until the object is destroyed.
    ParticleSystem& make_system(const char* name, SceneObject* parent = nullptr) {
        auto& ps = world.scene().create_object(name, parent).add_component<ParticleSystem>();
        ps.play_on_awake = false;
        ps.emission_rate = 20.0f;
        ps.burst_count = 5;
        ps.start_lifetime = 1.0f;
        return ps;
    }
};

TEST_F(EffectsTest, ParticlesComeOutWhilePlayingAndDieOutAfterStop) {
    ParticleSystem& ps = make_system("confetti");
    run(0.5f);
    EXPECT_EQ(ps.particle_count(), 0) << "not playing on awake";

    ps.play();
    world.step(kFrame);
    // One frame at 20 a second is worth a third of a particle, so only the burst of 5 shows.
    EXPECT_EQ(ps.particle_count(), 5) << "the burst, the rate has not made a whole particle yet";
    run(0.5f);
    // Accepts 15 to 17: the burst of 5, about 10 from the rate over half a second, and slack for
    // where the fractions fall.
    EXPECT_NEAR(ps.particle_count(), 5 + 20 * 0.5 + 1, 1);
    run(1.0f);
    // By now 1.5 s have passed since play, so the burst has outlived its 1 s and only the rate's
    // last second of particles remains.
    EXPECT_NEAR(ps.particle_count(), 20, 1) << "a second's worth: older ones have died";

    ps.stop();
    EXPECT_FALSE(ps.is_emitting());
    // Taken before the step, as a particle may reach the end of its life in that very frame. That
    // is why the count may fall but not rise.
    const int left = ps.particle_count();
    world.step(kFrame);
    EXPECT_LE(ps.particle_count(), left) << "nothing new after stop";
    EXPECT_GT(ps.particle_count(), 0) << "what was out lives on";
    // Together with the single step above this is 61 frames without emission, longer than the 1 s
    // lifetime, so even the youngest particle is gone. A system counts as alive until it has both
    // stopped and emptied.
    run(1.0f);
    EXPECT_EQ(ps.particle_count(), 0);
    EXPECT_FALSE(ps.is_alive());
}

TEST_F(EffectsTest, PlayAndStopReachChildSystemsAndDeactivationEmpties) {
    ParticleSystem& parent = make_system("effect");
    // Made under the parent's object, which is the only link between the two systems; the third
    // has no parent and must stay silent.
    ParticleSystem& child = make_system("sparks", &parent.object());
    ParticleSystem& alone = make_system("other");

    parent.play();
    EXPECT_TRUE(child.is_emitting());
    EXPECT_FALSE(alone.is_emitting());
    run(0.2f);
    EXPECT_GT(child.particle_count(), 0);

    parent.stop();
    EXPECT_FALSE(parent.is_emitting());
    EXPECT_FALSE(child.is_emitting());

    // Started again so that deactivation has something to end: without this, both systems would
    // already be stopped and the last check would prove nothing. The counts must drop to zero at
    // once, with no step in between.
    parent.play();
    parent.object().set_active(false);
    EXPECT_EQ(parent.particle_count(), 0);
    EXPECT_EQ(child.particle_count(), 0);
    EXPECT_FALSE(child.is_emitting());
}

TEST_F(EffectsTest, ACycleThatDoesNotLoopStopsEmittingAfterItsDuration) {
    ParticleSystem& ps = make_system("puff");
    ps.looping = false;
    ps.duration = 0.25f;
    ps.play();
    // 12 frames reach 0.2 s, inside the 0.25 s cycle; the 6 after them reach 0.3 s, past its end.
    // The particles live for 1 s, so the system is still alive when emission has ended.
    run(0.2f);
    EXPECT_TRUE(ps.is_emitting());
    run(0.1f);
    EXPECT_FALSE(ps.is_emitting());
    EXPECT_TRUE(ps.is_alive());
}

TEST_F(EffectsTest, WorldSpaceParticlesStayBehindLocalOnesRideAlongAndGravityPulls) {
    struct Case {
        SimulationSpace space;
        bool rides_along;
    };
    for (Case c : {Case{SimulationSpace::world, false}, Case{SimulationSpace::local, true}}) {
        SCOPED_TRACE(c.rides_along ? "local" : "world");
        ParticleSystem& ps = make_system("emitter");
        ps.simulation_space = c.space;
        // Leaves a single particle born on the emitter's origin with no speed of its own, so its
        // sideways place can come only from the emitter and its fall only from gravity.
        ps.emission_rate = 0.0f;
        ps.burst_count = 1;
        ps.start_speed = 0.0f;
        ps.radius = 0.0f;
        ps.gravity_modifier = 1.0f;
        ps.play();
        // The particle has to be born while the emitter is still at the origin; moving first would
        // put both kinds at x = 10 and hide the difference.
        world.step(kFrame);
        ASSERT_EQ(ps.particle_count(), 1);
        ps.transform().set_position({10.0f, 0.0f, 0.0f});
        run(0.5f);
        const Vec3 p = ps.world_position(ps.particles()[0]);
        EXPECT_NEAR(p.x, c.rides_along ? 10.0f : 0.0f, 1e-4f);
        // The formula gives -1.23. Adding up 30 frames, velocity first and then position, gives
        // about -1.27, and the tolerance leaves room for that.
        EXPECT_NEAR(p.y, -0.5f * 9.81f * 0.25f, 0.1f) << "half g t squared after half a second";
        world.scene().destroy(ps.object());
        world.step(kFrame);
    }
}

// Positions are worked out only when read: read every frame or after a long wait, the particles
// are the same to the bit, and a lone particle follows the same sums as stepping it by hand.
TEST_F(EffectsTest, ParticlesReadLateAreTheSameToTheBitAsParticlesReadEveryFrame) {
    // Compares bit patterns because float equality is looser in one place and stricter in another:
    // it takes 0.0 and -0.0 as equal, and a NaN as different from itself.
    const auto same = [](const Particle& a, const Particle& b) {
        const auto bits = [](const Particle& p) {
            return std::array<std::uint32_t, 9>{engine::compat::bit_cast<std::uint32_t>(p.position.x),
                                                engine::compat::bit_cast<std::uint32_t>(p.position.y),
                                                engine::compat::bit_cast<std::uint32_t>(p.position.z),
                                                engine::compat::bit_cast<std::uint32_t>(p.velocity.x),
                                                engine::compat::bit_cast<std::uint32_t>(p.velocity.y),
                                                engine::compat::bit_cast<std::uint32_t>(p.velocity.z),
                                                engine::compat::bit_cast<std::uint32_t>(p.age),
                                                engine::compat::bit_cast<std::uint32_t>(p.lifetime),
                                                engine::compat::bit_cast<std::uint32_t>(p.size)};
        };
        return bits(a) == bits(b);
    };
    struct Case {
        const char* name;
        SimulationSpace space;
        EmitShape shape;
        float lifetime, other_lifetime; // switched every few frames: not every death is the oldest
        float rate;
        int frames;
        // Frame numbers at which the second system's particles are read. Neighbours such as 45 and
        // 46 test a read straight after another, while 1300 tests a long stretch worked out in one
        // go.
        std::vector<int> late_reads;
    };
    const Case cases[] = {
        {"world, dying oldest first",
         SimulationSpace::world,
         EmitShape::sphere,
         0.5f,
         0.5f,
         40.0f,
         300,
         {1, 2, 90, 299}},
        {"world, mixed lifetimes",
         SimulationSpace::world,
         EmitShape::cone,
         0.3f,
         0.9f,
         30.0f,
         300,
         {45, 46, 250}},
        {"local, turning emitter",
         SimulationSpace::local,
         EmitShape::cone,
         0.4f,
         0.7f,
         25.0f,
         240,
         {120, 239}},
        {"long lives, a long wait",
         SimulationSpace::world,
         EmitShape::sphere,
         40.0f,
         40.0f,
         2.0f,
         1400,
         {1300, 1399}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* each = nullptr;
        ParticleSystem* late = nullptr;
        // Both systems get the same name and settings and are later compared index by index, so
        // neither the particles' values nor their order may depend on which system was made first.
        for (ParticleSystem** ps : {&each, &late}) {
            *ps = &make_system("emitter");
            (*ps)->simulation_space = c.space;
            (*ps)->shape = c.shape;
            (*ps)->emission_rate = c.rate;
            (*ps)->gravity_modifier = 0.7f;
            (*ps)->duration = 0.35f;
            (*ps)->play();
        }
        for (int f = 0; f < c.frames; ++f) {
            for (ParticleSystem* ps : {each, late}) {
                // Frames 0 to 6 use one lifetime, 7 to 13 the other, and so on. With 0.3 s and 0.9
                // s, a particle born in frame 14 dies before one born in frame 13, so deaths also
                // happen in the middle of the list.
                ps->start_lifetime = (f / 7) % 2 ? c.other_lifetime : c.lifetime;
                ps->transform().set_position({std::sin(0.05f * f) * 3.0f, 0.1f * f, 1.0f});
                ps->transform().set_rotation(angle_axis(3.0f * f, {0.0f, 1.0f, 0.0f}));
            }
            // Uneven frames, a paused one among them.
            world.step(f % 50 == 17 ? 0.0f : kFrame * (1.0f + 0.25f * static_cast<float>(f % 3)));
            // Checked in every frame, including those in which the second system's particles are
            // not read, so births and deaths must show in the count without waiting for a read.
            ASSERT_EQ(each->particle_count(), late->particle_count()) << "frame " << f;
            // Must stay above the continue: this call is what reads the first system every frame.
            // Below it, both systems would be read equally late and the comparison would show
            // nothing.
            const std::vector<Particle>& seen = each->particles();
            if (std::find(c.late_reads.begin(), c.late_reads.end(), f) == c.late_reads.end()) continue;
            const std::vector<Particle>& read = late->particles();
            // An empty list would let the loop below pass without comparing anything.
            ASSERT_GT(read.size(), 0u) << "frame " << f;
            for (size_t i = 0; i < read.size(); ++i)
                ASSERT_TRUE(same(seen[i], read[i])) << "frame " << f << ", particle " << i;
        }
        world.scene().destroy(each->object());
        world.scene().destroy(late->object());
        world.step(kFrame);
    }

    // One particle, stepped by hand alongside.
    ParticleSystem& ps = make_system("drop");
    ps.simulation_space = SimulationSpace::world;
    // Far longer than the 200 frames, which add up to about 6 s, so the particle cannot die during
    // the comparison.
    ps.start_lifetime = 100.0f;
    ps.start_speed = 2.0f;
    ps.gravity_modifier = 1.3f;
    ps.emit(1);
    // A copy, so the sums below advance it independently of the system.
    Particle hand = ps.particles()[0];
    const Vec3 gravity = vec3::down * (9.81f * 1.3f);
    for (int f = 0; f < 200; ++f) {
        const float dt = kFrame * (1.0f + 0.5f * static_cast<float>(f % 4));
        world.step(dt);
        hand.age += dt;
        // The order matters to the bit: velocity takes gravity first, and position then uses the
        // new velocity. Swapping the two lines, or regrouping the gravity product, changes the
        // rounding or the path.
        hand.velocity += gravity * dt;
        hand.position += hand.velocity * dt;
        // Reads at frames 5, 42, 79 and so on, leaving 37 steps to be caught up between reads.
        if (f % 37 == 5) {
            ASSERT_TRUE(same(hand, ps.particles()[0])) << "frame " << f;
        }
    }
}

TEST_F(EffectsTest, ParticleColourRunsFromStartToEndOverItsLife) {
    ParticleSystem& ps = make_system("fade");
    ps.start_color = colors::red;
    ps.end_color = colors::clear;
    ps.emit(1);
    // A copy again: colour is worked out from the particle passed in, so changing its age here
    // needs no stepping. Age 0.5 of a 1 s lifetime is half way from red's alpha of 1 to clear's 0.
    Particle p = ps.particles()[0];
    EXPECT_EQ(ps.color_of(p), colors::red);
    p.age = 0.5f;
    EXPECT_NEAR(ps.color_of(p).a, 0.5f, 1e-6f);
}

TEST_F(EffectsTest, TrailLaysPointsWhileEmittingMovingAndForgetsThemAfterItsTime) {
    SceneObject& ball = world.scene().create_object("Ball");
    auto& trail = ball.add_component<TrailRenderer>();
    trail.time = 0.3f;
    trail.min_vertex_distance = 0.05f;
    trail.emitting = false;

    // Each frame moves the ball 0.2, well over the least distance of 0.05, so every frame of
    // flight lays one point while emitting: 0.1 s is 6 frames and 6 points.
    auto fly = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            ball.transform().translate({0.0f, 0.0f, 0.2f});
            world.step(kFrame);
        }
    };
    fly(0.2f);
    EXPECT_EQ(trail.point_count(), 0) << "not emitting";

    trail.emitting = true;
    fly(0.1f);
    EXPECT_EQ(trail.point_count(), 6);
    fly(0.5f);
    EXPECT_NEAR(trail.point_count(), 18, 1) << "0.3 s of points at one a frame";
    // The newest point sits where the ball is now, so the trail must be stepped after the move and
    // not lag a frame behind.
    EXPECT_FLOAT_EQ(trail.points().back().position.z, ball.transform().position().z);

    // Without movement the least distance is not reached, so nothing is added while five more
    // frames of old points pass their 0.3 s.
    for (int i = 0; i < 5; ++i)
        world.step(kFrame);
    const int resting = trail.point_count();
    EXPECT_LT(resting, 18) << "a resting object lays no points, the old ones go";

    trail.emitting = false;
    // 21 frames of movement, more than the 18 that a point lasts, so the trail empties although
    // the ball keeps flying.
    fly(0.35f);
    EXPECT_EQ(trail.point_count(), 0);

    trail.emitting = true;
    fly(0.1f);
    trail.clear();
    EXPECT_EQ(trail.point_count(), 0);
}

// Effects are stepped while active and enabled only: a trail switched off or hidden is frozen,
// one switched on again goes on; effects destroyed in the middle of their life are not stepped.
TEST_F(EffectsTest, OnlyLiveEffectsAreSteppedAndDestroyedOnesAreLeftAlone) {
    SceneObject& ball = world.scene().create_object("Ball");
    auto& trail = ball.add_component<TrailRenderer>();
    // Long enough that no point expires during this test, so the count changes only when points
    // are laid.
    trail.time = 10.0f;
    trail.min_vertex_distance = 0.05f;
    auto fly = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            ball.transform().translate({0.0f, 0.0f, 0.2f});
            world.step(kFrame);
        }
    };
    fly(5);
    EXPECT_EQ(trail.point_count(), 5);
    trail.set_enabled(false);
    fly(5);
    EXPECT_EQ(trail.point_count(), 5) << "disabled";
    trail.set_enabled(true);
    // Enabled again and hidden with no step in between, so being hidden is the only thing that can
    // hold the trail back in the next five frames.
    ball.set_active(false);
    fly(5);
    EXPECT_EQ(trail.point_count(), 5) << "hidden";
    ball.set_active(true);
    fly(5);
    // Five old points and five new ones. The ten frames flown while switched off or hidden add
    // nothing afterwards.
    EXPECT_EQ(trail.point_count(), 10);

    // Destroyed while laying points and emitting (the sanitizer build sees any later touch).
    ParticleSystem& ps = make_system("sparks", &ball);
    ps.play();
    fly(3);
    ASSERT_GT(ps.particle_count(), 0);
    // The particle system hangs under the ball and goes with it, so ball, trail and ps must not be
    // used from here on. The steps that follow would reach any effect still listed for stepping.
    world.scene().destroy(ball);
    for (int i = 0; i < 3; ++i)
        world.step(kFrame);
    ParticleSystem& next = make_system("next");
    next.play();
    world.step(kFrame);
    EXPECT_EQ(next.particle_count(), 5) << "a new one steps as ever";
}

TEST(Meshes, EveryPrimitiveHasItsSizeAndFacesOutward) {
    struct Case {
        PrimitiveShape shape;
        Vec3 min, max;
    };
    const Case cases[] = {
        {PrimitiveShape::box, Vec3{-0.5f}, Vec3{0.5f}},
        {PrimitiveShape::sphere, Vec3{-0.5f}, Vec3{0.5f}},
        {PrimitiveShape::capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveShape::cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveShape::plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        // Every level must fill the same box, so a coarser ring still has to touch the full extent
        // on each axis.
        for (int level = 0; level < Mesh::kLevels; ++level) {
            SCOPED_TRACE(std::string(to_string(c.shape)) + " at level " + std::to_string(level));
            const Mesh& m = *Mesh::primitive(c.shape, level);
            ASSERT_GT(m.triangle_count(), 0u);
            ASSERT_EQ(m.indices.size() % 3, 0u);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(m.bounds_min()[k], c.min[k], 1e-3f);
                EXPECT_NEAR(m.bounds_max()[k], c.max[k], 1e-3f);
            }
            // Clockwise seen from outside, in our left-handed space: the plain cross product of the
            // edges points away from the centre (up for the plane).
            int inward = 0;
            // Works because the solids are convex and centred on the origin, so a triangle's
            // midpoint also gives its outward direction. The flat plane has no such centre and
            // uses up. A triangle of zero area has a zero cross product and counts as inward too.
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                           d = m.positions[m.indices[i + 2]];
                const Vec3 out = c.shape == PrimitiveShape::plane ? vec3::up : (a + b + d) / 3.0f;
                if (glm::dot(glm::cross(b - a, d - a), out) <= 0.0f) ++inward;
            }
            EXPECT_EQ(inward, 0);
            for (const Vec3& n : m.normals)
                EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
            for (std::uint32_t i : m.indices)
                ASSERT_LT(i, m.positions.size());
        }
    }
    // Level 0 is the shared mesh itself; the coarser forms of a round shape have fewer triangles.
    for (PrimitiveShape round : {PrimitiveShape::sphere, PrimitiveShape::capsule, PrimitiveShape::cylinder}) {
        SCOPED_TRACE(to_string(round));
        // Compares the pointers, not the contents: asking for level 0 must hand back the same mesh
        // and not an equal second one.
        EXPECT_EQ(Mesh::primitive(round, 0), Mesh::primitive(round));
        for (int level = 1; level < Mesh::kLevels; ++level)
            EXPECT_LT(Mesh::primitive(round, level)->triangle_count(),
                      Mesh::primitive(round, level - 1)->triangle_count());
    }
}

// The level picked for a round shape of a given radius on the screen keeps its outline within the
// tolerance of the true curve, and no coarser level would.
TEST(Meshes, TheDetailPickedKeepsTheOutlineWithinHalfAPixel) {
    // The largest gap between a circle and a regular polygon with its corners on it, found at the
    // middle of a side: radius * (1 - cos(pi / segments)). For example, 12 segments at a radius of
    // 10 pixels stray by about 0.34.
    const auto stray = [](float radius, int level) {
        return radius * (1.0f - std::cos(3.14159265f / static_cast<float>(Mesh::segments_at(level))));
    };
    struct Case {
        float radius;
        // Level 0 is the finest and 3 the coarsest here, so the numbers fall as the shape grows.
        int level;
    } cases[] = {{0.0f, 3}, {3.0f, 3}, {10.0f, 2}, {20.0f, 1}, {40.0f, 0}, {2000.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Mesh::level_for(c.radius), c.level) << c.radius << " pixels";
    // Grows by a tenth each time, some 60 radii from a quarter of a pixel to 100, to catch the
    // changes of level between the table's entries.
    for (float radius = 0.25f; radius < 100.0f; radius *= 1.1f) {
        const int level = Mesh::level_for(radius);
        // Level 0 is left out because nothing finer exists: a very large shape may stray further
        // than half a pixel and still has to use it.
        if (level > 0) {
            EXPECT_LE(stray(radius, level), 0.5f) << radius << " pixels";
        }
        if (level + 1 < Mesh::kLevels) {
            EXPECT_GT(stray(radius, level + 1), 0.5f) << radius << " pixels";
        }
        EXPECT_GE(level, Mesh::level_for(radius * 1.1f)); // a bigger shape never gets fewer segments
    }
    // A radius that is not a number gets the finest level, so a broken size costs triangles rather
    // than shape.
    EXPECT_EQ(Mesh::level_for(std::nanf("")), 0);
}

TEST(SkyTest, GradientBandsAndRuntimeChange) {
    World world;
    Sky& sky = world.service<Sky>();
    // The order is top, horizon, bottom, as the three lookups below show.
    const SkyGradient dusk{colors::blue, colors::red, colors::black};
    sky.set_material(Material::make_sky("Dusk", dusk));
    EXPECT_EQ(sky.color_at(vec3::up), colors::blue);
    EXPECT_EQ(sky.color_at(vec3::forward), colors::red);
    // Not of unit length on purpose: only the direction may decide the colour.
    EXPECT_EQ(sky.color_at({0.0f, -5.0f, 0.0f}), colors::black);

    sky.set_material(Material::make("Flat", colors::green));
    EXPECT_EQ(sky.color_at(vec3::up), colors::green) << "a plain material paints the whole sky";
    sky.set_material(nullptr);
    // Setting null leaves a material in place, one that carries a gradient, so the sky does not
    // stay green or empty. The assertion stops the test before the pointer is followed.
    ASSERT_TRUE(sky.material());
    EXPECT_TRUE(sky.material()->sky.has_value());
}

} // namespace
