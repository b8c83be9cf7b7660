// Bullet behind the physics service: bodies built from our components, the fixed step, sweeps,
// contact bookkeeping and the callbacks dispatched after the step.
//
// Sections:
//   conversions and shapes
//   Body, ObjectEntry, Impl
//   joining and leaving the world (rebuild, teardown)
//   syncing poses from transforms (teleports, kinematic motion of moved statics)
//   sweeps (move-position's solid, triggers crossed, moves driven and written back)
//   contacts (pairs collected after the step, callbacks dispatched)
//   PhysicsWorld (the step in order: drive, simulate, write back, collect contacts, dispatch)
//   ray casts
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/core/compat.h"
#include "platform/physics/broadphase_keep.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace engine {

// ---- conversions and shapes ----

namespace {

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 to_vec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat to_quat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// A contact "begins" once the surfaces are this close; triggers need a real overlap.
constexpr btScalar kTouch = 0.01f;
// A move-position stops this far short of the solid it would hit.
constexpr float kBackoff = 0.001f;

// Two surfaces take the average of their values (Bullet multiplies by default, which would make
// every ball dead on a default floor).
btScalar average_restitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

float max_abs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

std::unique_ptr<btCollisionShape> make_shape(const Collider::Shape& s, Vec3 scale, Vec3 center) {
    switch (s.kind) {
    case Collider::Shape::Kind::box: {
        const Vec3 half = glm::max(glm::abs(s.size * scale) * 0.5f, Vec3(0.0005f));
        return std::make_unique<btBoxShape>(bt(half));
    }
    case Collider::Shape::Kind::sphere:
        return std::make_unique<btSphereShape>(std::max(0.0005f, s.radius * max_abs(scale)));
    case Collider::Shape::Kind::capsule: {
        const int axis = s.direction;
        const Vec3 a = glm::abs(scale);
        const float radial = axis == 0   ? std::max(a.y, a.z)
                             : axis == 1 ? std::max(a.x, a.z)
                                         : std::max(a.x, a.y);
        const float r = std::max(0.0005f, s.radius * radial);
        const float h = std::max(0.0f, s.height * a[axis] - 2.0f * r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case Collider::Shape::Kind::plane:
        return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), center.y * scale.y);
    }
    return std::make_unique<btEmptyShape>();
}

btTransform pose_of(const Transform& t) {
    return btTransform(bt(t.rotation()), bt(t.position()));
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
PairKey key_of(std::uint64_t a, std::uint64_t b) {
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

// A callable borrowed for the length of a call: the sweeps hand their hits to a lambda of the
// caller without wrapping it in an allocating std::function.
template <class Signature> class FunctionRef;
template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
    template <class F>
    FunctionRef(F&& f) // converting, like std::function; f outlives the call it is passed to
        : object_(const_cast<void*>(static_cast<const void*>(&f))), call_([](void* o, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(o))(args...);
          }) {}
    R operator()(Args... args) const { return call_(object_, args...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

using SweepHit = FunctionRef<void(const btCollisionWorld::LocalConvexResult&, Collider& mine)>;

// The pairs in contact, as a sorted vector: a steady match keeps the same few pairs step after
// step, and a vector keeps its room where a tree would allocate a node for every pair, every step.
class PairSet {
public:
    void insert(PairKey key) {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
        if (it == pairs_.end() || *it != key) pairs_.insert(it, key);
    }
    size_t count(PairKey key) const { return std::binary_search(pairs_.begin(), pairs_.end(), key) ? 1 : 0; }
    void clear() { pairs_.clear(); }
    void swap(PairSet& other) noexcept { pairs_.swap(other.pairs_); }
    void erase_with(std::uint64_t id) {
        pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                    [id](const PairKey& k) { return k.first == id || k.second == id; }),
                     pairs_.end());
    }

private:
    std::vector<PairKey> pairs_;
};

// Bit-for-bit equality, the test for reusing an answer worked out from the same values.
bool same_bits(float a, float b) {
    return compat::bit_cast<std::uint32_t>(a) == compat::bit_cast<std::uint32_t>(b);
}
bool same_bits(Quat a, Quat b) {
    return same_bits(a.w, b.w) && same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}
bool same_bits(const btQuaternion& a, const btQuaternion& b) {
    return same_bits(a.x(), b.x()) && same_bits(a.y(), b.y()) && same_bits(a.z(), b.z()) &&
           same_bits(a.w(), b.w());
}
bool same_bits(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!same_bits(a[r][c], b[r][c])) return false;
    return true;
}

// A moving body's turn as Bullet's maths last saw it, kept for the next step: a piece that only
// slides keeps its turn bit for bit, step after step. Each kept answer goes with the inputs it
// was worked out from, so reusing it gives what the same sums would give again.
struct TurnKept {
    // The basis built from a transform's turn, and the turn Bullet reads back from that basis.
    bool basis_known = false;
    Quat basis_from{1.0f, 0.0f, 0.0f, 0.0f};
    btMatrix3x3 basis;
    btQuaternion basis_read;
    // The spin from one read-back turn to the next: its axis times its angle, if above 1e-6.
    bool spin_known = false;
    btQuaternion spin_to, spin_from;
    bool spinning = false;
    Vec3 axis_angle{0.0f};
    // The basis of the pose a step earlier, for a body without spin.
    bool still_known = false;
    btQuaternion still_from;
    btMatrix3x3 still_basis;

    // btTransform(bt(q), origin).getBasis().
    const btMatrix3x3& basis_of(Quat q) {
        if (!basis_known || !same_bits(q, basis_from)) {
            basis_from = q;
            basis.setRotation(bt(q));
            basis.getRotation(basis_read);
            basis_known = true;
        }
        return basis;
    }
    // m.getRotation().
    btQuaternion read(const btMatrix3x3& m) const {
        if (basis_known && same_bits(m, basis)) return basis_read;
        btQuaternion q;
        m.getRotation(q);
        return q;
    }
    // The spin that turns `from` into `to` over one second (radians), zero below 1e-6.
    void spin(const btQuaternion& to, const btQuaternion& from) {
        if (spin_known && same_bits(to, spin_to) && same_bits(from, spin_from)) return;
        Quat d = to_quat(to) * inverse(to_quat(from));
        if (d.w < 0.0f) d = -d;
        const float angle = glm::angle(d);
        spinning = angle > 1e-6f;
        axis_angle = spinning ? glm::axis(d) * angle : vec3::zero;
        spin_to = to;
        spin_from = from;
        spin_known = true;
    }
    // The basis of bt(inverse(no turn) * to_quat(q)): the turn a step earlier without spin.
    const btMatrix3x3& still_basis_of(const btQuaternion& q) {
        if (!still_known || !same_bits(q, still_from)) {
            still_basis.setRotation(bt(inverse(quat::identity) * to_quat(q)));
            still_from = q;
            still_known = true;
        }
        return still_basis;
    }
};

} // namespace

// ---- Body, ObjectEntry, Impl ----

struct Body {
    SceneObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;   // the main body of an object with a Rigidbody
    std::vector<Collider*> colliders; // compound child index -> collider
    bool compound = false;
    bool trigger = false;
    std::vector<std::unique_ptr<btCollisionShape>> shapes; // the children, then the root
    btCollisionShape* shape = nullptr;
    std::vector<std::pair<const btConvexShape*, btTransform>> convex_parts; // for sweeps
    // How far each part reaches from its own origin, whatever its turn: a sweep's boxes stay
    // within that distance of the part's path.
    std::vector<btScalar> part_reach;
    std::unique_ptr<btRigidBody> body;
    unsigned long long version = 0; // of the transform, when last applied
    Vec3 scale{1.0f};

    // Statics that game code moves (and kinematic rigid bodies): the motion they carry.
    bool moving = false;
    // A fixed body (a static that has never moved) whose broadphase box is the one worked out
    // from its pose at the last step; false until that first step, and again once its pose is set.
    bool box_known = false;
    KeptBox kept_box; // what the last quick hand-over of that box found
    btTransform synced_pose;
    btQuaternion synced_rotation; // synced_pose.getRotation(), worked out once
    // What a moving body's turn last gave, kept for the next step: a piece that only slides
    // keeps its turn bit for bit, and each answer is the one the same sums would give again
    // (every input is compared bit for bit).
    TurnKept turn;

    double synced_at = -1.0;
    Vec3 kinematic_velocity{0.0f};
    Vec3 kinematic_spin{0.0f};

    // This step.
    btTransform start; // rigid bodies only
    Vec3 motion_velocity{0.0f};
    bool driven = false;
    btVector3 drive_target{0, 0, 0};
    btVector3 drive_velocity{0, 0, 0};
    btVector3 own_velocity{0, 0, 0};

    bool dynamic() const { return rigidbody && !rigidbody->is_kinematic(); }
    bool kinematic_rigidbody() const { return rigidbody && rigidbody->is_kinematic(); }
    Collider* collider_at(int child) const {
        if (compound && child >= 0 && child < static_cast<int>(colliders.size()))
            return colliders[static_cast<size_t>(child)];
        return colliders.empty() ? nullptr : colliders.front();
    }
};

struct ObjectEntry {
    std::vector<Collider*> colliders; // registered, in the order they joined
    Rigidbody* rigidbody = nullptr;
    std::vector<Body*> bodies;
};

struct PendingEvent {
    bool trigger = false;
    std::uint64_t a = 0, b = 0;         // a is the rigid body's side when there is one
    std::vector<ContactPoint> contacts; // normals towards a
    Vec3 velocity_a{0.0f}, velocity_b{0.0f};
};

// Which layers touch which: bit b of collides[a] says layer a meets layer b. Checked in Bullet's
// broadphase and in our own sweeps, so a pair that is told apart never touches or is reported.
struct LayerMatrix {
    std::array<std::uint32_t, 32> collides;
    LayerMatrix() { collides.fill(0xFFFFFFFFu); }
    bool meet(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (collides[static_cast<size_t>(a)] >> b) & 1u;
    }
};

struct LayerFilter : btOverlapFilterCallback {
    const LayerMatrix* layers = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const Body* b0 = o0 ? static_cast<const Body*>(o0->getUserPointer()) : nullptr;
        const Body* b1 = o1 ? static_cast<const Body*>(o1->getUserPointer()) : nullptr;
        if (!b0 || !b1 || !b0->object || !b1->object) return true;
        return layers->meet(b0->object->layer(), b1->object->layer());
    }
};

bool keep_box_in_broadphase(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, KeptBox& kept) {
    if (proxy.stage == btDbvtBroadphase::STAGECOUNT || !proxy.leaf) {
        kept = {};
        return false;
    }
    if (kept.proxy != &proxy || kept.leaf != proxy.leaf) {
        const btDbvtVolume box = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
        // Inside its leaf (and met by it: setAabb takes a box turned inside out as a jump).
        if (!proxy.leaf->volume.Contain(box) || !Intersect(proxy.leaf->volume, box)) {
            kept = {};
            return false;
        }
        kept = {&proxy, proxy.leaf};
    }
    ++broadphase.m_updates_call;
    // Out of its stage's list, then in at the head of the current one.
    btDbvtProxy*& from = broadphase.m_stageRoots[proxy.stage];
    if (proxy.links[0])
        proxy.links[0]->links[1] = proxy.links[1];
    else
        from = proxy.links[1];
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
    proxy.stage = broadphase.m_stageCurrent;
    btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
    proxy.links[0] = nullptr;
    proxy.links[1] = to;
    if (to) to->links[0] = &proxy;
    to = &proxy;
    return true;
}

// Bullet's world with one saving in the boxes it hands its broadphase each step: a fixed body's
// box is the same step after step, so it is handed over again as it stands instead of being
// worked out from the shape and pose again, and what the broadphase does with a box it already
// holds is done in place (keep_box_in_broadphase). Every body is still handed over, in the same
// order and with the same box, so what the broadphase does with them is unchanged.
struct StepWorld : btDiscreteDynamicsWorld {
    StepWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), tree(broadphase) {}

    btDbvtBroadphase* tree;

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            Body* b = static_cast<Body*>(o->getUserPointer());
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (b && b->box_known && proxy) {
                if (keep_box_in_broadphase(*tree, *static_cast<btDbvtProxy*>(proxy), b->kept_box)) continue;
                const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
                m_broadphasePairCache->setAabb(proxy, lo, hi, m_dispatcher1);
                continue;
            }
            if (b) b->kept_box = {};
            updateSingleAabb(o);
            // A static's box always reaches the broadphase (Bullet keeps it whatever its size).
            if (b && proxy && !b->rigidbody && !b->moving && o->isStaticObject()) b->box_known = true;
        }
    }

    // Bullet works out every moving body's next pose here only to see whether one fast enough
    // for continuous collision needs a predictive contact. No body sets a threshold for that, so
    // without one (and with no predictive contact left) what the step keeps of this is each
    // body's hit fraction back at 1; with one, Bullet's own runs.
    void createPredictiveContacts(btScalar timeStep) override {
        bool continuous = m_predictiveManifolds.size() > 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size() && !continuous; ++i)
            continuous = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != btScalar(0);
        if (continuous) {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
            return;
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, written through
// when they are made: several megabytes before the first step. A match has a handful of pairs
// touching at once (7 at most in hours of play); past its pools Bullet takes a pair's pieces
// from the heap, so a bigger scene still plays the same, at an allocation per extra pair.
namespace {
btDefaultCollisionConstructionInfo sized_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}
} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{sized_pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::unordered_map<SceneObject*, ObjectEntry> objects;
    std::vector<SceneObject*> dirty;                        // in the order they changed
    std::vector<std::unique_ptr<Body>> bodies;              // in the order they were built
    std::unordered_map<std::uint64_t, Collider*> colliders; // every registered collider by id
    PairSet touching;                                       // after the last step
    PairSet current;                                        // being gathered in this step
    std::vector<PendingEvent> events;
    std::map<PairKey, size_t> event_of; // pair -> its event this step
    LayerMatrix layers;
    LayerFilter layer_filter;
    std::vector<const Body*> trigger_bodies; // what a trigger sweep can meet
    std::vector<const Body*> solid_bodies;   // what a move's sweep can meet
    bool sweep_lists_stale = true;           // a body was built or torn down since they were made

    Impl() {
        world.setGravity(bt(gravity));
        layer_filter.layers = &layers;
        world.getPairCache()->setOverlapFilterCallback(&layer_filter);
        gCalculateCombinedRestitutionCallback = &average_restitution;
        gCalculateCombinedFrictionCallback = &average_friction;
    }
    ~Impl() {
        for (auto& b : bodies)
            world.removeRigidBody(b->body.get());
    }

    static Body* body_of(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }

    void mark_dirty(SceneObject* o) {
        if (std::find(dirty.begin(), dirty.end(), o) == dirty.end()) dirty.push_back(o);
    }
    void teardown(ObjectEntry& e);
    void rebuild(SceneObject* o);
    Body& build(SceneObject& o, std::vector<Collider*> parts, Rigidbody* rb, bool trigger);
    void make_moving(Body& b);
    void sync(double now, float dt, bool for_query);
    void sweep(const Body& b, const btTransform& from, const btTransform& to, bool triggers, SweepHit hit);
    bool may_meet_a_trigger(const btConvexShape& shape, const btTransform& from, const btTransform& to);
    void refresh_sweep_lists();
    bool path_may_meet(const Body& self, const btVector3& from, const btVector3& to, btScalar reach,
                       bool triggers);
    void drive_moves(float dt);
    void finish_moves_and_write_back();
    void sweep_triggers();
    void collect_manifolds();
    void begin_pair(Collider& a, Collider& b, const Body& ba, const Body& bb, bool trigger,
                    const ContactPoint* cp);
    bool eligible(const Body& ba, const Collider& ca, const Body& bb, const Collider& cb,
                  bool& trigger) const;
    void dispatch();
};

// ---- joining and leaving the world ----

void PhysicsWorld::Impl::teardown(ObjectEntry& e) {
    for (Body* b : e.bodies) {
        if (b->rigidbody && b->rigidbody == e.rigidbody) {
            b->rigidbody->velocity_ = to_vec3(b->body->getLinearVelocity());
            b->rigidbody->angular_velocity_ = to_vec3(b->body->getAngularVelocity());
        }
        if (b->rigidbody) b->rigidbody->body_ = nullptr;
        sweep_lists_stale = true;
        world.removeRigidBody(b->body.get());
        bodies.erase(
            std::remove_if(bodies.begin(), bodies.end(), [b](const auto& p) { return p.get() == b; }),
            bodies.end());
    }
    e.bodies.clear();
}

Body& PhysicsWorld::Impl::build(SceneObject& o, std::vector<Collider*> parts, Rigidbody* rb, bool trigger) {
    auto owned = std::make_unique<Body>();
    Body& b = *owned;
    Transform& tr = o.transform();
    b.object = &o;
    b.rigidbody = rb;
    b.trigger = trigger;
    b.scale = tr.lossy_scale();
    b.colliders = parts;
    b.version = tr.version();

    const bool single = parts.size() == 1 && (parts[0]->center() == vec3::zero ||
                                              parts[0]->shape().kind == Collider::Shape::Kind::plane);
    if (parts.empty()) {
        b.shapes.push_back(std::make_unique<btEmptyShape>());
    } else if (single) {
        b.shapes.push_back(make_shape(parts[0]->shape(), b.scale, parts[0]->center()));
        if (b.shapes.back()->isConvex())
            b.convex_parts.emplace_back(static_cast<const btConvexShape*>(b.shapes.back().get()),
                                        btTransform::getIdentity());
    } else {
        b.compound = true;
        auto compound = std::make_unique<btCompoundShape>();
        for (Collider* c : parts) {
            b.shapes.push_back(make_shape(c->shape(), b.scale, vec3::zero));
            const btTransform local(btQuaternion::getIdentity(), bt(c->center() * b.scale));
            compound->addChildShape(local, b.shapes.back().get());
            if (b.shapes.back()->isConvex())
                b.convex_parts.emplace_back(static_cast<const btConvexShape*>(b.shapes.back().get()), local);
        }
        b.shapes.push_back(std::move(compound));
    }
    b.shape = b.shapes.back().get();

    const bool dynamic = rb && !rb->is_kinematic();
    const btScalar mass = dynamic ? rb->mass() : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        if (parts.empty())
            inertia = btVector3(1, 1, 1) * mass * 0.4f;
        else
            b.shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape, inertia);
    info.m_startWorldTransform = pose_of(tr);
    if (!parts.empty()) {
        info.m_friction = parts[0]->material().friction;
        info.m_restitution = parts[0]->material().bounciness;
    }
    if (rb) {
        info.m_linearDamping = std::min(1.0f, rb->drag());
        info.m_angularDamping = std::min(1.0f, rb->angular_drag());
    }
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.synced_pose = info.m_startWorldTransform;
    b.synced_rotation = b.synced_pose.getRotation();
    int flags = b.body->getCollisionFlags();
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rb && rb->is_kinematic())
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    if (dynamic && !rb->use_gravity()) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);

    if (rb) {
        // Rigid bodies never sleep: three balls are cheap, and a sleeping one would miss a
        // velocity set from a routine.
        b.body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (dynamic) {
            b.body->setLinearVelocity(bt(rb->velocity_));
            b.body->setAngularVelocity(bt(rb->angular_velocity_));
            b.body->setGravity(rb->use_gravity() ? bt(gravity) : btVector3(0, 0, 0));
        }
        b.moving = rb->is_kinematic();
        rb->body_ = &b;
    } else {
        world.addRigidBody(b.body.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    sweep_lists_stale = true;
    for (const auto& [part, local] : b.convex_parts) {
        btVector3 lo, hi;
        part->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 far = lo.absolute();
        far.setMax(hi.absolute());
        b.part_reach.push_back(far.length());
    }
    bodies.push_back(std::move(owned));
    return b;
}

void PhysicsWorld::Impl::rebuild(SceneObject* o) {
    auto it = objects.find(o);
    if (it == objects.end()) return;
    ObjectEntry& e = it->second;
    teardown(e);
    if (e.colliders.empty() && !e.rigidbody) {
        objects.erase(it);
        return;
    }
    // Registered components are alive, so their object is too.
    if (Rigidbody* rb = e.rigidbody) {
        std::vector<Collider*> solid, apart;
        for (Collider* c : e.colliders)
            (c->is_trigger() || c->shape().kind == Collider::Shape::Kind::plane ? apart : solid).push_back(c);
        e.bodies.push_back(&build(*o, solid, rb, false));
        for (Collider* c : apart)
            e.bodies.push_back(&build(*o, {c}, nullptr, c->is_trigger()));
    } else {
        for (Collider* c : e.colliders)
            e.bodies.push_back(&build(*o, {c}, nullptr, c->is_trigger()));
    }
}

void PhysicsWorld::Impl::make_moving(Body& b) {
    // Out and back in: Bullet keeps static and kinematic objects in different lists.
    b.box_known = false;
    world.removeRigidBody(b.body.get());
    b.body->setCollisionFlags((b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.body.get(), btBroadphaseProxy::StaticFilter,
                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    b.moving = true;
}

// ---- syncing poses from transforms ----

void PhysicsWorld::Impl::sync(double now, float dt, bool for_query) {
    // Rebuilding may add more dirt (it never does today, but the loop would take it).
    while (!dirty.empty()) {
        auto list = std::move(dirty);
        dirty.clear();
        for (SceneObject* o : list)
            rebuild(o);
    }
    std::vector<SceneObject*> rescaled;
    for (auto& owned : bodies) {
        Body& b = *owned;
        const Transform& tr = b.object->transform();
        const unsigned long long version = tr.version();
        const bool changed = version != b.version;
        if (changed && tr.lossy_scale() != b.scale) {
            rescaled.push_back(b.object);
            continue;
        }
        if (b.dynamic()) {
            if (!changed) continue;
            // Game code set the pose: teleport, keeping the velocity.
            const btTransform pose = pose_of(tr);
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            b.version = version;
            continue;
        }
        if (for_query) {
            // Queries see the pose now; the motion is measured at the next step.
            if (changed) {
                b.body->setWorldTransform(pose_of(tr));
                b.box_known = false;
            }
            continue;
        }
        if (!changed && !b.moving) { // a static that never moved: only when it was last seen
            b.synced_at = now;
            continue;
        }
        const double elapsed = b.synced_at < 0.0 ? 0.0 : now - b.synced_at;
        b.synced_at = now;
        // The pose's rotation as Bullet reads it back from the basis, when this step set it.
        std::optional<btQuaternion> set_rotation;
        if (changed) {
            if (!b.moving) make_moving(b);
            const btTransform pose(b.turn.basis_of(tr.rotation()), bt(tr.position()));
            set_rotation = b.turn.basis_read;
            if (elapsed > 0.0) {
                // The motion since the last step, spread over the time it took (frames and
                // fixed steps do not line up), is what a ball hitting it feels.
                const float inv = static_cast<float>(1.0 / elapsed);
                b.kinematic_velocity = to_vec3(pose.getOrigin() - b.synced_pose.getOrigin()) * inv;
                b.turn.spin(*set_rotation, b.synced_rotation);
                b.kinematic_spin = b.turn.spinning ? b.turn.axis_angle * inv : vec3::zero;
            }
            b.body->setWorldTransform(pose);
            b.synced_pose = pose;
            b.synced_rotation = *set_rotation;
            b.version = version;
        } else if (b.moving && elapsed > 0.0) {
            b.kinematic_velocity = vec3::zero;
            b.kinematic_spin = vec3::zero;
        }
        if (!b.moving) continue;
        // Bullet derives a kinematic body's velocity from its previous pose; hand it one that
        // gives ours.
        const btTransform& pose = b.body->getWorldTransform();
        const float spin = length(b.kinematic_spin);
        const btQuaternion turn = set_rotation ? *set_rotation : b.turn.read(pose.getBasis());
        const btVector3 origin = pose.getOrigin() - bt(b.kinematic_velocity * dt);
        if (spin > 1e-6f) {
            const Quat step = glm::angleAxis(spin * dt, b.kinematic_spin / spin);
            b.body->setInterpolationWorldTransform(btTransform(bt(inverse(step) * to_quat(turn)), origin));
        } else {
            b.body->setInterpolationWorldTransform(btTransform(b.turn.still_basis_of(turn), origin));
        }
        b.body->setLinearVelocity(bt(b.kinematic_velocity));
        b.body->setAngularVelocity(bt(b.kinematic_spin));
    }
    for (SceneObject* o : rescaled)
        rebuild(o);
    if (for_query) world.updateAabbs();
}

// ---- sweeps ----

namespace {

// Reports every hit of a sweep, not only the closest: keeps the closest fraction at 1.
struct SweepAll : btCollisionWorld::ConvexResultCallback {
    const Body* self = nullptr;
    const LayerMatrix* layers = nullptr;
    bool triggers = false;
    FunctionRef<void(const btCollisionWorld::LocalConvexResult&)>* on_hit = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = static_cast<const Body*>(other->getUserPointer());
        if (!b || b == self || b->object == self->object || b->trigger != triggers) return false;
        if (!layers->meet(self->object->layer(), b->object->layer())) return false;
        return !b->object->destroyed() && b->object->active_in_hierarchy();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        if (!normal_in_world)
            r.m_hitNormalLocal = r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        (*on_hit)(r);
        return m_closestHitFraction;
    }
};

} // namespace

// A trigger sweep finds only triggers whose broadphase box the swept box reaches (Bullet's own
// search walks those boxes); when no trigger is near, the sweep is not run at all.
void PhysicsWorld::Impl::refresh_sweep_lists() {
    if (!sweep_lists_stale) return;
    trigger_bodies.clear();
    solid_bodies.clear();
    for (const auto& owned : bodies)
        (owned->trigger ? trigger_bodies : solid_bodies).push_back(owned.get());
    sweep_lists_stale = false;
}

namespace {

// Whether the box a body holds in the broadphase's tree (what Bullet's own searches test) meets
// the box from lo to hi. A body not in the world meets nothing: no search can reach it either.
bool tree_box_meets(const Body& t, const btVector3& lo, const btVector3& hi) {
    const btBroadphaseProxy* proxy = t.body->getBroadphaseHandle();
    if (!proxy) return false;
    const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
    const btVector3 leaf_lo = leaf ? leaf->volume.Mins() : proxy->m_aabbMin;
    const btVector3 leaf_hi = leaf ? leaf->volume.Maxs() : proxy->m_aabbMax;
    return TestAabbAgainstAabb2(lo, hi, leaf_lo, leaf_hi);
}

} // namespace

// Whether a part that reaches `reach` from its origin, swept from one point to another, may come
// near a body its sweep could report (a trigger, or a solid). The box tested holds every box
// Bullet's own search tests for that sweep (and the trigger test's below), with room to spare,
// so a miss here is a miss there: the sweep would find nothing and is not run. Bodies the sweep
// never reports (itself, its own object's) are left out.
bool PhysicsWorld::Impl::path_may_meet(const Body& self, const btVector3& from, const btVector3& to,
                                       btScalar reach, bool triggers) {
    refresh_sweep_lists();
    const std::vector<const Body*>& near = triggers ? trigger_bodies : solid_bodies;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 out(reach, reach, reach);
    lo -= out;
    hi += out;
    const btScalar spare = reach * btScalar(0.01) + btScalar(0.02);
    const btVector3 pad = (hi - lo) * btScalar(0.01) + btVector3(spare, spare, spare);
    lo -= pad;
    hi += pad;
    for (const Body* t : near) {
        if (t == &self || t->object == self.object) continue;
        if (tree_box_meets(*t, lo, hi)) return true;
    }
    return false;
}

bool PhysicsWorld::Impl::may_meet_a_trigger(const btConvexShape& shape, const btTransform& from,
                                            const btTransform& to) {
    refresh_sweep_lists();
    if (trigger_bodies.empty()) return false;
    btVector3 lo, hi, lo_to, hi_to;
    shape.getAabb(from, lo, hi);
    shape.getAabb(to, lo_to, hi_to);
    lo.setMin(lo_to);
    hi.setMax(hi_to);
    // Wide of the mark by far more than rounding, so only a clear miss skips the sweep.
    const btVector3 pad = (hi - lo) * btScalar(0.01) + btVector3(0.01f, 0.01f, 0.01f);
    lo -= pad;
    hi += pad;
    for (const Body* t : trigger_bodies)
        if (tree_box_meets(*t, lo, hi)) return true;
    return false;
}

void PhysicsWorld::Impl::sweep(const Body& b, const btTransform& from, const btTransform& to, bool triggers,
                               SweepHit hit) {
    for (size_t i = 0; i < b.convex_parts.size(); ++i) {
        const auto& [shape, local] = b.convex_parts[i];
        Collider* mine = b.collider_at(static_cast<int>(i));
        if (!mine) continue;
        if (!path_may_meet(b, from * local.getOrigin(), to * local.getOrigin(), b.part_reach[i], triggers))
            continue;
        if (triggers && !may_meet_a_trigger(*shape, from * local, to * local)) continue;
        SweepAll cb;
        cb.self = &b;
        cb.layers = &layers;
        cb.triggers = triggers;
        auto tell = [&](const btCollisionWorld::LocalConvexResult& r) { hit(r, *mine); };
        FunctionRef<void(const btCollisionWorld::LocalConvexResult&)> told(tell);
        cb.on_hit = &told;
        world.convexSweepTest(shape, from * local, to * local, cb);
    }
}

void PhysicsWorld::Impl::drive_moves(float dt) {
    for (auto& owned : bodies) {
        Body& b = *owned;
        b.driven = false;
        b.motion_velocity = b.moving ? b.kinematic_velocity : to_vec3(b.body->getLinearVelocity());
        if (!b.rigidbody) continue; // where a step starts is read for rigid bodies only
        b.start = b.body->getWorldTransform();
        if (!b.rigidbody->move_target_) continue;
        const btVector3 start = b.start.getOrigin();
        btVector3 target = bt(*b.rigidbody->move_target_);
        b.rigidbody->move_target_.reset();
        const btVector3 delta = target - start;
        const btScalar distance = delta.length();
        b.driven = true;
        if (b.kinematic_rigidbody()) {
            b.body->setWorldTransform(btTransform(b.start.getRotation(), target));
            b.body->setInterpolationWorldTransform(b.start);
            b.drive_target = target;
            b.motion_velocity = to_vec3(delta / dt);
            continue;
        }
        if (distance > 1e-6f) {
            // The first solid the body would run into on the way stops it there.
            float first = 2.0f;
            Collider* mine_hit = nullptr;
            Collider* other_hit = nullptr;
            const Body* other_body = nullptr;
            ContactPoint contact;
            const btTransform to(b.start.getRotation(), target);
            sweep(b, b.start, to, false, [&](const btCollisionWorld::LocalConvexResult& r, Collider& mine) {
                const btVector3 n = r.m_hitNormalLocal;
                if (n.dot(delta) >= -1e-6f * distance) return; // sliding along or leaving it
                if (r.m_hitFraction >= first) return;
                const Body* other = body_of(r.m_hitCollisionObject);
                const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                Collider* oc = other->collider_at(child);
                if (!oc) return;
                first = r.m_hitFraction;
                other_body = other;
                mine_hit = &mine;
                other_hit = oc;
                contact = {to_vec3(r.m_hitPointLocal), to_vec3(n.normalized()), 0.0f};
            });
            if (other_hit) {
                const float f = std::max(0.0f, first - kBackoff / distance);
                target = start + delta * f;
                begin_pair(*mine_hit, *other_hit, b, *other_body, false, &contact);
            }
        }
        b.drive_target = target;
        b.drive_velocity = (target - start) / dt;
        b.own_velocity = b.body->getLinearVelocity();
        b.motion_velocity = to_vec3(b.drive_velocity);
        b.body->setLinearVelocity(b.drive_velocity);
        b.body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::finish_moves_and_write_back() {
    for (auto& owned : bodies) {
        Body& b = *owned;
        if (!b.rigidbody) continue;
        if (b.driven && b.dynamic()) {
            // Whatever push a contact gave it stays; the drive itself does not.
            const btVector3 pushed = b.body->getLinearVelocity() - b.drive_velocity;
            btTransform pose(b.body->getWorldTransform().getRotation(), b.drive_target);
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            b.body->setLinearVelocity(b.own_velocity + pushed);
            b.body->setGravity(b.rigidbody->use_gravity() ? bt(gravity) : btVector3(0, 0, 0));
        }
        if (!b.dynamic() && !b.driven) continue;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& tr = b.object->transform();
        const btQuaternion rotation = pose.getRotation();
        tr.set_position_and_rotation(to_vec3(pose.getOrigin()), to_quat(rotation));
        b.version = tr.version();
        if (b.moving) {
            b.synced_pose = pose;
            b.synced_rotation = rotation;
        }
    }
}

void PhysicsWorld::Impl::sweep_triggers() {
    for (auto& owned : bodies) {
        Body& b = *owned;
        if (!b.dynamic() && !b.driven) continue;
        const btTransform& end = b.body->getWorldTransform();
        if ((end.getOrigin() - b.start.getOrigin()).length2() < 1e-10f) continue;
        // The sweep starts turned as it ends; no trigger near the path, no sweep (and no turn
        // worked out for it).
        bool near = false;
        for (size_t i = 0; i < b.convex_parts.size() && !near; ++i) {
            const btVector3 local = b.convex_parts[i].second.getOrigin();
            near = path_may_meet(b, end.getBasis() * local + b.start.getOrigin(), end * local,
                                 b.part_reach[i], true);
        }
        if (!near) continue;
        const btTransform from(end.getRotation(), b.start.getOrigin());
        sweep(b, from, end, true, [&](const btCollisionWorld::LocalConvexResult& r, Collider& mine) {
            Body* other = body_of(r.m_hitCollisionObject);
            Collider* oc = other->collider_at(-1);
            if (!oc) return;
            const ContactPoint cp{to_vec3(r.m_hitPointLocal), to_vec3(r.m_hitNormalLocal), 0.0f};
            begin_pair(mine, *oc, b, *other, true, &cp);
        });
    }
}

// ---- contacts ----

bool PhysicsWorld::Impl::eligible(const Body& ba, const Collider& ca, const Body& bb, const Collider& cb,
                                  bool& trigger) const {
    if (ba.object == bb.object) return false;
    if (ca.is_trigger() && cb.is_trigger()) return false;
    trigger = ca.is_trigger() || cb.is_trigger();
    if (trigger) return ba.rigidbody || bb.rigidbody;
    return ba.dynamic() || bb.dynamic();
}

void PhysicsWorld::Impl::begin_pair(Collider& a, Collider& b, const Body& ba, const Body& bb, bool trigger,
                                    const ContactPoint* cp) {
    const PairKey key = key_of(a.physics_id(), b.physics_id());
    current.insert(key);
    if (touching.count(key)) return;
    auto it = event_of.find(key);
    if (it == event_of.end()) {
        // The rigid body's side is told first.
        const bool swap = !ba.rigidbody && bb.rigidbody;
        PendingEvent e;
        e.trigger = trigger;
        e.a = swap ? b.physics_id() : a.physics_id();
        e.b = swap ? a.physics_id() : b.physics_id();
        e.velocity_a = swap ? bb.motion_velocity : ba.motion_velocity;
        e.velocity_b = swap ? ba.motion_velocity : bb.motion_velocity;
        it = event_of.emplace(key, events.size()).first;
        events.push_back(std::move(e));
    }
    if (cp && !trigger) {
        PendingEvent& e = events[it->second];
        ContactPoint p = *cp;
        if (e.a != a.physics_id()) p.normal = -p.normal;
        e.contacts.push_back(p);
    }
}

void PhysicsWorld::Impl::collect_manifolds() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const Body* b0 = body_of(m->getBody0());
        const Body* b1 = body_of(m->getBody1());
        if (!b0 || !b1) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* c0 = b0->collider_at(p.m_index0);
            Collider* c1 = b1->collider_at(p.m_index1);
            if (!c0 || !c1) continue;
            bool trigger = false;
            if (!eligible(*b0, *c0, *b1, *c1, trigger)) continue;
            if (p.getDistance() > (trigger ? 0.0f : kTouch)) continue;
            // The normal on body 1 points towards body 0.
            const ContactPoint cp{to_vec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                  to_vec3(p.m_normalWorldOnB), p.getDistance()};
            begin_pair(*c0, *c1, *b0, *b1, trigger, &cp);
        }
    }
}

namespace {

void deliver(Collider& self, const std::function<void(Component&)>& call) {
    SceneObject& o = self.object();
    if (!self.alive() || o.destroyed() || !o.active_in_hierarchy()) return;
    const size_t n = o.components().size();
    for (size_t i = 0; i < n && i < o.components().size(); ++i) {
        if (!o.active_in_hierarchy()) return;
        Component* c = o.components()[i].get();
        if (c->alive()) call(*c);
    }
}

} // namespace

void PhysicsWorld::Impl::dispatch() {
    auto list = std::move(events);
    events.clear();
    event_of.clear();
    for (PendingEvent& e : list) {
        // Both colliders were registered when the event was queued; components are freed only
        // at the end of the frame, so the pointers hold through this loop.
        auto ia = colliders.find(e.a), ib = colliders.find(e.b);
        if (ia == colliders.end() || ib == colliders.end()) continue;
        Collider& a = *ia->second;
        Collider& b = *ib->second;
        if (e.trigger) {
            deliver(a, [&](Component& c) { c.on_trigger_enter(b); });
            deliver(b, [&](Component& c) { c.on_trigger_enter(a); });
            continue;
        }
        Collision to_a;
        to_a.collider = &b;
        to_a.contacts = e.contacts;
        to_a.normal = e.contacts.empty() ? vec3::zero : e.contacts.front().normal;
        to_a.relative_velocity = e.velocity_a - e.velocity_b;
        Collision to_b = to_a;
        to_b.collider = &a;
        for (auto& p : to_b.contacts)
            p.normal = -p.normal;
        to_b.normal = -to_a.normal;
        to_b.relative_velocity = -to_a.relative_velocity;
        deliver(a, [&](Component& c) { c.on_collision_enter(to_a); });
        deliver(b, [&](Component& c) { c.on_collision_enter(to_b); });
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b->dynamic() && b->rigidbody->use_gravity()) b->body->setGravity(bt(g));
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        auto& row = impl_->layers.collides[static_cast<size_t>(x)];
        row = collide ? (row | (1u << y)) : (row & ~(1u << y));
    };
    set(a, b);
    set(b, a);
    // Set it up before the layers meet: a pair already overlapping in the broadphase keeps its
    // overlap until the two part.
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return impl_->layers.meet(a, b);
}

size_t PhysicsWorld::body_count() const {
    return impl_->bodies.size();
}

void PhysicsWorld::fixed_step(World& world) {
    simulate(world.time().fixed_delta(), world.time().time);
}

void PhysicsWorld::simulate(float dt, double now) {
    if (dt <= 0.0f) return;
    Impl& m = *impl_;
    m.current.clear();
    m.sync(now, dt, false);
    m.drive_moves(dt);
    m.world.stepSimulation(dt, 0, dt);
    m.finish_moves_and_write_back();
    m.sweep_triggers();
    m.collect_manifolds();
    m.touching.swap(m.current);
    m.current.clear();
    m.dispatch();
}

void PhysicsWorld::add(Collider& c) {
    impl_->colliders[c.physics_id()] = &c;
    ObjectEntry& e = impl_->objects[&c.object()];
    impl_->teardown(e);
    if (std::find(e.colliders.begin(), e.colliders.end(), &c) == e.colliders.end()) e.colliders.push_back(&c);
    impl_->mark_dirty(&c.object());
}

void PhysicsWorld::remove(Collider& c) {
    impl_->colliders.erase(c.physics_id());
    impl_->touching.erase_with(c.physics_id());
    auto found = impl_->objects.find(&c.object());
    if (found == impl_->objects.end()) return;
    ObjectEntry& e = found->second;
    impl_->teardown(e);
    e.colliders.erase(std::remove(e.colliders.begin(), e.colliders.end(), &c), e.colliders.end());
    impl_->mark_dirty(&c.object());
}

void PhysicsWorld::changed(Collider& c) {
    auto found = impl_->objects.find(&c.object());
    if (found == impl_->objects.end()) return;
    impl_->teardown(found->second);
    impl_->mark_dirty(&c.object());
}

void PhysicsWorld::add(Rigidbody& rb) {
    ObjectEntry& e = impl_->objects[&rb.object()];
    impl_->teardown(e);
    e.rigidbody = &rb;
    impl_->mark_dirty(&rb.object());
}

void PhysicsWorld::remove(Rigidbody& rb) {
    auto found = impl_->objects.find(&rb.object());
    if (found == impl_->objects.end()) return;
    impl_->teardown(found->second);
    if (found->second.rigidbody == &rb) found->second.rigidbody = nullptr;
    rb.body_ = nullptr;
    impl_->mark_dirty(&rb.object());
}

void PhysicsWorld::changed(Rigidbody& rb) {
    auto found = impl_->objects.find(&rb.object());
    if (found == impl_->objects.end()) return;
    impl_->teardown(found->second);
    impl_->mark_dirty(&rb.object());
}

Vec3 PhysicsWorld::velocity_of(const Rigidbody& rb) const {
    const Body* b = static_cast<const Body*>(rb.body_);
    if (b->moving) return b->driven ? b->motion_velocity : b->kinematic_velocity;
    return to_vec3(b->body->getLinearVelocity());
}

Vec3 PhysicsWorld::angular_velocity_of(const Rigidbody& rb) const {
    const Body* b = static_cast<const Body*>(rb.body_);
    return b->moving ? b->kinematic_spin : to_vec3(b->body->getAngularVelocity());
}

void PhysicsWorld::push_state(Rigidbody& rb) {
    Body* b = static_cast<Body*>(rb.body_);
    if (!b || !b->dynamic()) return;
    b->body->setLinearVelocity(bt(rb.velocity_));
    b->body->setAngularVelocity(bt(rb.angular_velocity_));
    int flags = b->body->getFlags();
    flags = rb.use_gravity() ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY;
    b->body->setFlags(flags);
    b->body->setGravity(rb.use_gravity() ? bt(impl_->gravity) : btVector3(0, 0, 0));
    b->body->activate(true);
}

// ---- ray casts ----

namespace {

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    bool triggers = false;
    int child = -1;
    RayFilter(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = static_cast<const Body*>(o->getUserPointer());
        if (!b || (b->trigger && !triggers)) return false;
        if (b->object->destroyed() || !b->object->active_in_hierarchy()) return false;
        return mask.contains(b->object->layer());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const btScalar f = ClosestRayResultCallback::addSingleResult(r, normal_in_world);
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                LayerMask mask) {
    const Vec3 dir = normalize(direction);
    if (dir == vec3::zero || !(max_distance > 0.0f)) return std::nullopt;
    // An endless ray is cut at a distance no level reaches, so Bullet's fractions stay precise.
    const float reach = std::min(max_distance, 100000.0f);
    impl_->sync(0.0, 0.0f, true);
    const btVector3 from = bt(origin), to = bt(origin + dir * reach);
    RayFilter cb(from, to);
    cb.mask = mask;
    cb.triggers = queries_hit_triggers_;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const Body* b = Impl::body_of(cb.m_collisionObject);
    RaycastHit hit;
    hit.point = to_vec3(cb.m_hitPointWorld);
    hit.normal = normalize(to_vec3(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = b->collider_at(b->compound ? cb.child : -1);
    if (!hit.collider) return std::nullopt;
    return hit;
}

} // namespace engine
