// A headless match frame of the real game against a bare Bullet world holding the same bodies,
// run side by side in one program, with the ratio, the scaling table and a whole level's pace.
//
// The reference world is built from the match's own colliders (read from the game's scene after
// the bot has started the first level): the same shapes, poses, masses and broadphase, its movers
// driven as kinematic bodies and its balls thrown again now and then. Both sides step 0.02 s.
// Figures are per frame, min / median over rounds that alternate the two sides, so a busy machine
// slows both alike. Run it pinned to one core: `taskset -c 3 build/release/bench/bench_match_vs_bullet`.
//
// Options: --rounds N (default 15), --frames N per round (default 400), --quick (fewer of both),
// --level N (only the first level, played N times: min / median), --movers (only the match frame
// and the +128 moving obstacles line), --no-fork (the level once, in this process: for profilers),
// --trace (with --no-fork: a digest of the cameras, animators and effects over the level, to
// compare two builds bit for bit; not for timing).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "bench_support.h"
#include "flow/GameManager.h"
#include "hazards/obstacles_Controller.h"
#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "players/Player_Controller.h"

using Clock = std::chrono::steady_clock;

// Every allocation of the program is counted, to show what a steady frame still allocates.
namespace {
std::size_t g_allocations = 0;
volatile int g_trace_allocations = 0;
} // namespace
// A debugger's breakpoint for the allocations of the steady frames.
extern "C" __attribute__((noinline)) void tossball_bench_traced_allocation() {
    asm volatile("");
}
void* operator new(std::size_t n) {
    ++g_allocations;
    if (g_trace_allocations) tossball_bench_traced_allocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC, inlining these into callers, takes the malloc behind our own operator new for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr float kStep = 0.02f;

struct Figure {
    double min = 0.0, median = 0.0;
};

Figure summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

btVector3 bt(engine::Vec3 v) {
    return {v.x, v.y, v.z};
}

// ---- the bare reference ----

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    struct Mover {
        btRigidBody* body;
        btVector3 centre;
        float amplitude, speed;
    };
    std::vector<Mover> movers;
    struct Ball {
        btRigidBody* body;
        btTransform start;
        btVector3 velocity;
    };
    std::vector<Ball> balls;
    double time = 0.0;
    long steps = 0;

    BareWorld() { world.setGravity({0, -9.81f, 0}); }
    ~BareWorld() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }

    btRigidBody& add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float mass,
                     bool kinematic, bool trigger) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        int flags = body->getCollisionFlags();
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (kinematic)
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        if (mass > 0 || kinematic) {
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        } else {
            world.addRigidBody(body.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return *bodies.back();
    }

    void add_mover(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float amplitude) {
        btRigidBody& b = add(std::move(shape), pose, 0.0f, true, false);
        movers.push_back({&b, pose.getOrigin(), amplitude, 2.0f});
    }

    void step() {
        time += kStep;
        for (const Mover& m : movers) {
            btTransform t = m.body->getWorldTransform();
            t.setOrigin(m.centre +
                        btVector3(m.amplitude * std::sin(static_cast<float>(time) * m.speed), 0, 0));
            m.body->setWorldTransform(t);
            m.body->getMotionState();
        }
        // Thrown again every two seconds, as the bot keeps throwing in the match.
        if (++steps % 100 == 0)
            for (const Ball& b : balls) {
                b.body->setWorldTransform(b.start);
                b.body->setLinearVelocity(b.velocity);
            }
        world.stepSimulation(kStep, 0, kStep);
    }
};

std::unique_ptr<btCollisionShape> shape_of(const engine::Collider& c) {
    const auto s = c.shape();
    const engine::Vec3 scale = c.transform().lossy_scale();
    using Kind = engine::Collider::Shape::Kind;
    switch (s.kind) {
    case Kind::box:
        return std::make_unique<btBoxShape>(
            bt(glm::max(glm::abs(s.size * scale) * 0.5f, engine::Vec3(0.0005f))));
    case Kind::sphere:
        return std::make_unique<btSphereShape>(std::max(0.0005f, s.radius * std::fabs(scale.x)));
    case Kind::capsule:
        return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
    case Kind::plane:
        return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
    }
    return std::make_unique<btEmptyShape>();
}

btTransform pose_of(const engine::Collider& c) {
    const engine::Quat q = c.transform().rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(c.transform().transform_point(c.center())));
}

// ---- the game ----

struct Game {
    engine::World world;
    long frames = 0;
    int balls = 0, movers = 0, statics = 0, triggers = 0;

    Game() {
        app::Options options;
        options.headless = true;
        app::build_game(world, options);
        world.add_subsystem<app::Autoplay>(3.0f, 7);
        // Into the first level's second sub-level (pieces that turn and slide, a sliding target),
        // and a second into its play.
        while (
            (GameManager::m_Sub_Level_Id < 1 || !world.scene().find_object_of_type<obstacles_Controller>()) &&
            world.time().time < 300.0)
            world.step(1.0f / 60);
        for (int i = 0; i < 120; ++i)
            world.step(1.0f / 60);
    }
    void step() {
        world.step(kStep);
        ++frames;
    }

    // The match's bodies, copied into the reference world.
    void mirror(BareWorld& bare) {
        std::vector<engine::Collider*> colliders = world.scene().find_objects_of_type<engine::Collider>();
        for (engine::Collider* c : colliders) {
            if (std::getenv("BENCH_LIST"))
                std::fprintf(stderr, "%s active=%d trigger=%d rb=%d\n", c->name().c_str(),
                             c->is_active_and_enabled(), c->is_trigger(), c->attached_rigidbody() != nullptr);
            if (!c->is_active_and_enabled()) continue;
            engine::Rigidbody* rb = c->attached_rigidbody();
            const bool moves = c->object().get_component_in_parent<obstacles_Controller>() != nullptr;
            if (c->is_trigger()) ++triggers;
            if (rb && !rb->is_kinematic()) {
                btRigidBody& b = bare.add(shape_of(*c), pose_of(*c), rb->mass(), false, c->is_trigger());
                b.setLinearVelocity(btVector3(0.5f, 4.0f, 8.0f));
                bare.balls.push_back({&b, b.getWorldTransform(), btVector3(0.5f, 4.0f, 8.0f)});
                ++balls;
            } else if (moves || (rb && rb->is_kinematic())) {
                bare.add_mover(shape_of(*c), pose_of(*c), 2.0f);
                ++movers;
            } else {
                bare.add(shape_of(*c), pose_of(*c), 0.0f, false, c->is_trigger());
                ++statics;
            }
        }
    }

    // Added level pieces that slide by themselves, far from the play so they touch nothing else.
    void add_movers(BareWorld& bare, int n) {
        for (int i = 0; i < n; ++i) {
            const engine::Vec3 at{static_cast<float>(i % 16) * 6.0f - 45.0f, -40.0f,
                                  static_cast<float>(i / 16) * 6.0f};
            engine::SceneObject& o = world.scene().create_object("bench mover");
            o.transform().set_position(at);
            o.add_component<engine::BoxCollider>().set_size({1.0f, 1.0f, 1.0f});
            auto& m = o.add_component<obstacles_Controller>();
            m.Move = true;
            m.MoveOn_X = true;
            m.moveSpeed = 4.0f;
            m.Distance_To_Move = 2.0f;
            bare.add_mover(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)),
                           btTransform(btQuaternion::getIdentity(), bt(at)), 2.0f);
        }
    }

    // Added scenery: a drawn box, no physics.
    void add_scenery(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SceneObject& o = world.scene().create_object("bench scenery");
            o.transform().set_position({static_cast<float>(i % 32), -60.0f, static_cast<float>(i / 32)});
            o.add_component<engine::MeshRenderer>();
        }
    }
};

// How often the scene's lookups had to be rebuilt (0 where the scene keeps no such count).
auto hierarchy_version = [](const auto& scene) -> unsigned long long {
    if constexpr (requires { scene.hierarchy_version(); })
        return scene.hierarchy_version();
    else
        return 0;
};

// Runs fn in a child process, so every game starts from a fresh process's class-wide fields
// (the game keeps its flow and level in them), and reads its figures back.
template <class R, class Fn> R in_child(Fn&& fn) {
    int fds[2];
    R out{};
    if (::pipe(fds) != 0) return out;
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const R r = fn();
        std::fflush(stdout);
        const ssize_t n = ::write(fds[1], &r, sizeof r);
        ::_exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 4);
    }
    ::close(fds[1]);
    if (::read(fds[0], &out, sizeof out) != static_cast<ssize_t>(sizeof out))
        std::fprintf(stderr, "a child failed\n");
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

// Per-step microseconds of each side, rounds alternating between them.
std::pair<Figure, Figure> race(Game& game, BareWorld& bare, int rounds, int frames) {
    std::vector<double> g, b;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i)
            game.step();
        auto t1 = Clock::now();
        for (int i = 0; i < frames; ++i)
            bare.step();
        auto t2 = Clock::now();
        g.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / frames);
        b.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / frames);
    }
    return {summarise(g), summarise(b)};
}

using bench::resident_mib;

// The match frame against the bare world, the scaling table (movers_only: the +128 line alone).
void match_figures(int rounds, int frames, bool movers_only) {
    std::printf("match frame vs bare Bullet, %d rounds x %d steps of %.2f s, per step in us (min / median)\n",
                rounds, frames, static_cast<double>(kStep));
    // Each line replays the same match from the same seed, so the figures differ only by what
    // was added.
    using Pair = std::pair<Figure, Figure>;
    auto measure = [&](int movers, int scenery, bool describe) {
        return in_child<Pair>([&] {
            engine::random::seed(7);
            Game game;
            BareWorld bare;
            game.mirror(bare);
            game.add_movers(bare, movers);
            game.add_scenery(scenery);
            if (describe)
                std::printf("bodies: %d balls, %d movers, %d statics (%d triggers); game objects %zu, "
                            "components %zu\n",
                            game.balls, game.movers, game.statics, game.triggers,
                            game.world.scene().object_count(), game.world.scene().component_count());
            const unsigned long long v0 = hierarchy_version(game.world.scene());
            const long f0 = game.frames;
            auto result = race(game, bare, rounds, frames);
            if (describe) {
                const double changes = static_cast<double>(hierarchy_version(game.world.scene()) - v0) /
                                       static_cast<double>(std::max(1L, game.frames - f0));
                const std::size_t a0 = g_allocations;
                g_trace_allocations = 1;
                for (int i = 0; i < 500; ++i)
                    game.step();
                g_trace_allocations = 0;
                std::printf("a steady frame: %.3f hierarchy changes, %.2f allocations\n", changes,
                            static_cast<double>(g_allocations - a0) / 500.0);
            }
            return result;
        });
    };
    const auto [g0, b0] = measure(0, 0, !movers_only);
    std::printf("%-24s game %7.2f / %7.2f   bare %6.2f / %6.2f   ratio %5.2f / %5.2f\n", "match frame",
                g0.min, g0.median, b0.min, b0.median, g0.min / b0.min, g0.median / b0.median);
    for (int n : movers_only ? std::vector<int>{128} : std::vector<int>{8, 32, 128}) {
        const auto [g, b] = measure(n, 0, false);
        const double dg = (g.min - g0.min) / n, db = (b.min - b0.min) / n;
        // A few more bodies can make the bare world's step cheaper (its broadphase tree takes
        // another shape): a ratio to a cost below zero says nothing, so none is printed then.
        char ratio[32] = "    -";
        if (db > 0.0) std::snprintf(ratio, sizeof ratio, "%5.2f", dg / db);
        std::printf("+%-3d moving obstacles    per added: game %6.3f us, bare %6.3f us, ratio %s   "
                    "(medians %6.3f / %6.3f)\n",
                    n, dg, db, ratio, (g.median - g0.median) / n, (b.median - b0.median) / n);
    }
    for (int n : movers_only ? std::vector<int>{} : std::vector<int>{128, 512}) {
        const auto [g, b] = measure(0, n, false);
        std::printf("+%-3d scenery objects     per added: game %7.4f us   (median %7.4f)\n", n,
                    (g.min - g0.min) / n, (g.median - g0.median) / n);
    }
}

// FNV-1a over the bytes of what the frame left: cameras, animators, particles (their positions every
// 97th frame only, so most frames leave them unread), the players' floating names and trails.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    }
    template <class T> void add(const T& v) { bytes(&v, sizeof v); }
    void frame(engine::World& world, long n) {
        engine::Scene& scene = world.scene();
        if (engine::Camera* c = engine::Camera::main(scene)) {
            add(c->transform().position());
            add(c->transform().rotation());
            add(c->field_of_view);
        }
        for (engine::VirtualCamera* v : scene.objects_of_type<engine::VirtualCamera>()) {
            add(v->transform().position());
            add(v->transform().rotation());
        }
        for (engine::Animator* a : scene.objects_of_type<engine::Animator>()) {
            add(a->current_state_name().size());
            bytes(a->current_state_name().data(), a->current_state_name().size());
            add(a->normalized_time());
        }
        for (engine::ParticleSystem* ps : scene.objects_of_type<engine::ParticleSystem>()) {
            add(ps->particle_count());
            if (n % 97 == 0)
                for (const engine::Particle& p : ps->particles())
                    add(p);
        }
        for (Player_Controller* pc : scene.objects_of_type<Player_Controller>())
            if (pc->Score) add(pc->Score->transform().local_position());
        for (engine::TrailRenderer* t : scene.objects_of_type<engine::TrailRenderer>())
            for (const engine::TrailPoint& p : t->points()) {
                add(p.position);
                add(p.born);
            }
    }
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 15, frames = 400, level_runs = 1;
    bool level_only = false, movers_only = false, no_fork = false, trace = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--quick"))
            rounds = 3, frames = 100;
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc)
            level_only = true, level_runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--movers"))
            movers_only = true;
        else if (!std::strcmp(argv[i], "--no-fork"))
            level_only = no_fork = true;
        else if (!std::strcmp(argv[i], "--trace"))
            trace = true;
    }
    engine::log::set_console(false);
    if (!level_only) {
        bench::DataFolder data;
        match_figures(rounds, frames, movers_only);
    }

    // The whole first level played by the bot at the headless 60 frames per second.
    auto play_level = [&] {
        bench::DataFolder data;
        engine::random::seed(1);
        engine::World world;
        app::Options options;
        options.headless = true;
        app::build_game(world, options);
        world.add_subsystem<app::Autoplay>(3.0f, 1);
        const auto t0 = Clock::now();
        long n = 0;
        Digest digest;
        while (GameManager::m_Level_Id < 1 && world.time().time < 900.0) {
            world.step(1.0f / 60);
            ++n;
            if (trace) digest.frame(world, n);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        std::printf("first level by the bot: %.1f s of game time in %.3f s wall = %.0fx (%ld frames, %s), "
                    "resident %.1f MiB\n",
                    world.time().time, wall, world.time().time / wall, n,
                    GameManager::m_Level_Id >= 1 ? "finished" : "NOT finished", resident_mib());
        if (trace)
            std::printf("digest of cameras, animators and effects: %016llx\n",
                        static_cast<unsigned long long>(digest.h));
        return world.time().time / wall;
    };
    if (no_fork) {
        play_level();
        return 0;
    }
    std::vector<double> paces;
    for (int i = 0; i < level_runs; ++i)
        paces.push_back(in_child<double>(play_level));
    if (level_runs > 1) {
        const Figure f = summarise(paces);
        std::printf("first level, %d runs: game / wall time min %.0fx, median %.0fx\n", level_runs, f.min,
                    f.median);
    }
    engine::data_folder::set("");
    return 0;
}
