// A quicker way to hand Bullet's broadphase a box it already holds (the engine's physics only).
#pragma once

struct btDbvtBroadphase;
struct btDbvtProxy;
struct btDbvtNode;

namespace engine {

// What the last hand-over of one proxy found: the proxy and the leaf that held its box. A box
// and a leaf that neither changed since still fit, so the next hand-over skips the test. The
// caller forgets it (KeptBox{}) whenever it hands that proxy a box another way (setAabb): only
// that changes a proxy's box, its leaf's box or its leaf.
struct KeptBox {
    const btDbvtProxy* proxy = nullptr;
    const btDbvtNode* leaf = nullptr;
};

// Does what `btDbvtBroadphase::setAabb(proxy, proxy's own box)` does when that box is still
// inside the proxy's leaf in the moving tree: the proxy is counted as updated and moves to the
// head of the current stage's list, so it stays in the moving tree as before, and nothing else
// changes (no tree update, no pair search). True when it did so; false, having done nothing,
// when the box has left its leaf or the proxy sits in the fixed tree, where the caller hands
// the box to setAabb as usual.
bool keep_box_in_broadphase(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, KeptBox& kept);

} // namespace engine
