// Triangle meshes of the primitive shapes, in game space, built once and shared by renderers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class PrimitiveShape { box, sphere, capsule, cylinder, plane };
const char* to_string(PrimitiveShape shape);

// Sizes follow the usual editor primitives so designer values carry over: a unit box and a sphere
// of diameter 1, a capsule and a cylinder 2 high and 1 across along y, a 10 x 10 plane facing up.
// Triangles wind clockwise seen from outside (left-handed space); the desktop backend flips
// what GL needs in one place.
struct Mesh {
    PrimitiveShape shape = PrimitiveShape::box;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices; // three per triangle

    Vec3 bounds_min() const;
    Vec3 bounds_max() const;
    std::size_t triangle_count() const { return indices.size() / 3; }

    // The shared mesh of a shape (built on first use, never changed).
    static std::shared_ptr<const Mesh> primitive(PrimitiveShape shape);
    static Mesh build(PrimitiveShape shape, int level = 0);

    // Coarser forms of the round shapes (sphere, capsule, cylinder) for drawing what is small on
    // the screen: level 0 is `primitive(shape)` itself, each level after it has fewer segments
    // around and fewer rings. A box and a plane have one form; a level out of range is held to
    // the range.
    static constexpr int kLevels = 4;
    static std::shared_ptr<const Mesh> primitive(PrimitiveShape shape, int level);
    // Segments around a round shape at `level`.
    static int segments_at(int level);
    // The coarsest level whose outline, for a round shape `radius_pixels` across on the screen
    // (its radius), strays from the true curve by at most `tolerance` pixels; level 0 when none does.
    static int level_for(float radius_pixels, float tolerance = 0.5f);
};

} // namespace engine
