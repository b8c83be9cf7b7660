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
    static Mesh build(PrimitiveShape shape);
};

} // namespace engine
