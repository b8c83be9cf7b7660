// The physics' quick hand-over of a box Bullet's broadphase already holds, step for step against
// Bullet's own setAabb on a twin broadphase.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/broadphase_keep.h"

namespace {

// Two broadphases fed the same boxes: `plain` always through setAabb, `kept` through the quick
// hand-over for the still ones whenever it takes them.
struct Twin {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase plain, kept;
    std::vector<btBroadphaseProxy*> plain_proxies, kept_proxies;
    std::vector<engine::KeptBox> found; // by kept proxy
    int kept_quickly = 0;

    void add(btVector3 lo, btVector3 hi) {
        plain_proxies.push_back(plain.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
        kept_proxies.push_back(kept.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
        found.emplace_back();
    }
    void keep(size_t i) {
        btBroadphaseProxy* p = plain_proxies[i];
        plain.setAabb(p, btVector3(p->m_aabbMin), btVector3(p->m_aabbMax), &dispatcher);
        auto* k = static_cast<btDbvtProxy*>(kept_proxies[i]);
        if (engine::keep_box_in_broadphase(kept, *k, found[i])) {
            ++kept_quickly;
            return;
        }
        kept.setAabb(k, btVector3(k->m_aabbMin), btVector3(k->m_aabbMax), &dispatcher);
    }
    void move(size_t i, btVector3 lo, btVector3 hi) {
        plain.setAabb(plain_proxies[i], lo, hi, &dispatcher);
        kept.setAabb(kept_proxies[i], lo, hi, &dispatcher);
        found[i] = {};
    }
    void step() {
        plain.calculateOverlappingPairs(&dispatcher);
        kept.calculateOverlappingPairs(&dispatcher);
    }
    ~Twin() {
        for (btBroadphaseProxy* p : plain_proxies)
            plain.destroyProxy(p, &dispatcher);
        for (btBroadphaseProxy* p : kept_proxies)
            kept.destroyProxy(p, &dispatcher);
    }
};

// Everything of a broadphase that the step after depends on, as text: the stage lists in order,
// which tree each proxy is in and its leaf's box, the counters, and the pairs in order.
std::string state_of(const btDbvtBroadphase& b, const std::vector<btBroadphaseProxy*>& proxies) {
    std::string out = "stage " + std::to_string(b.m_stageCurrent) + " calls " +
                      std::to_string(b.m_updates_call) + " done " + std::to_string(b.m_updates_done) +
                      " trees " + std::to_string(b.m_sets[0].m_leaves) + "/" +
                      std::to_string(b.m_sets[1].m_leaves) + "\n";
    for (int s = 0; s <= btDbvtBroadphase::STAGECOUNT; ++s) {
        out += "list " + std::to_string(s) + ":";
        for (const btDbvtProxy* p = b.m_stageRoots[s]; p; p = p->links[1])
            out += " " + std::to_string(p->m_uniqueId);
        out += "\n";
    }
    for (const btBroadphaseProxy* bp : proxies) {
        const auto* p = static_cast<const btDbvtProxy*>(bp);
        const btVector3 lo = p->leaf->volume.Mins(), hi = p->leaf->volume.Maxs();
        out += std::to_string(p->m_uniqueId) + " in " + std::to_string(p->stage) + " leaf " +
               std::to_string(lo.x()) + "," + std::to_string(lo.y()) + "," + std::to_string(hi.x()) + "," +
               std::to_string(hi.y()) + "\n";
    }
    const btBroadphasePairArray& pairs = b.m_paircache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out += "pair " + std::to_string(pairs[i].m_pProxy0->m_uniqueId) + "-" +
               std::to_string(pairs[i].m_pProxy1->m_uniqueId) + "\n";
    return out;
}

} // namespace

// Three still boxes handed over every step, one handed over only now and then (so it drops to the
// fixed tree, where the quick way turns it down), and two boxes sliding through them all.
TEST(BroadphaseKeepTest, LeavesTheBroadphaseAsSetAabbWouldStepForStep) {
    Twin t;
    for (int i = 0; i < 4; ++i)
        t.add(btVector3(i * 2.0f, 0, 0), btVector3(i * 2.0f + 1.5f, 1, 1));
    t.add(btVector3(-3, 0, 0), btVector3(-2, 1, 1));
    t.add(btVector3(9, 0.5f, 0), btVector3(10, 1.5f, 1));
    for (int frame = 0; frame < 40; ++frame) {
        for (size_t i = 0; i < 3; ++i)
            t.keep(i);
        if (frame % 7 == 0) t.keep(3);
        const float x = -3.0f + 0.3f * static_cast<float>(frame);
        t.move(4, btVector3(x, 0, 0), btVector3(x + 1, 1, 1));
        t.move(5, btVector3(9 - x, 0.5f, 0), btVector3(10 - x, 1.5f, 1));
        t.step();
        ASSERT_EQ(state_of(t.plain, t.plain_proxies), state_of(t.kept, t.kept_proxies)) << "frame " << frame;
    }
    // The still boxes went the quick way, the one dropped to the fixed tree did not.
    EXPECT_GE(t.kept_quickly, 3 * 39);
    EXPECT_LT(t.kept_quickly, 3 * 40 + 6);
    EXPECT_FALSE(t.plain.m_paircache->getOverlappingPairArray().size() == 0);
}
