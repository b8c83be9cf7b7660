// The primitive shapes' vertices and triangles.
#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Appends to a mesh it only refers to, so the mesh must outlive the builder. Indices count from
// the start of the whole mesh, which lets one shape be put together from several patches and
// discs.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& m) : mesh_(m) {}

    // The three arrays grow together, so one index names a vertex's position, normal and uv.
    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
    }

    // Winds the triangle clockwise seen from the side its normals face; a degenerate one (a pole)
    // is dropped.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 pa = mesh_.positions[a], pb = mesh_.positions[b], pc = mesh_.positions[c];
        // The cross product's length is twice the triangle's area, so a squared length near zero
        // means that corners coincide or lie on one line. The bottom row of a sphere does this:
        // all its vertices sit at the pole.
        const Vec3 face = glm::cross(pb - pa, pc - pa);
        if (glm::dot(face, face) < 1e-12f) return;
        const Vec3 n = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
        // Swapping two corners reverses the winding, so callers may pass corners in either order
        // as long as the normals point outward.
        if (glm::dot(face, n) < 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // A (columns + 1) x (rows + 1) patch of vertices from surface(u, v) -> (position, normal).
    void patch(int columns, int rows, const std::function<std::pair<Vec3, Vec3>(float, float)>& surface) {
        // Taken before any vertex is added, so the patch's indices start after what the mesh
        // already holds. The second face of a box starts at 4. Both columns and rows must be at
        // least 1, as u and v divide by them.
        const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
        for (int r = 0; r <= rows; ++r) {
            // Both loops include their end. On a round shape the last column repeats the positions
            // of the first, but with u = 1 instead of 0, so the texture does not run backwards
            // across the seam.
            for (int c = 0; c <= columns; ++c) {
                const float u = static_cast<float>(c) / static_cast<float>(columns);
                const float v = static_cast<float>(r) / static_cast<float>(rows);
                auto [p, n] = surface(u, v);
                vertex(p, n, {u, v});
            }
        }
        const auto stride = static_cast<std::uint32_t>(columns + 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The corner of the cell at the lowest u and v. With 24 columns the stride is 25,
                // so row 1, column 2 is base + 27, and its cell has the corners 27, 52, 53 and 28,
                // split along the diagonal from 27 to 53.
                const std::uint32_t i =
                    base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
                triangle(i, i + stride, i + stride + 1);
                triangle(i, i + stride + 1, i + 1);
            }
        }
    }

    // The rim always lies in the xz plane; normal does not tilt it but sets the shading and,
    // through triangle(), the side that faces out. It should therefore point along y.
    void disc(Vec3 centre, float radius, Vec3 normal, int segments) {
        const std::uint32_t middle = vertex(centre, normal, {0.5f, 0.5f});
        std::uint32_t previous = 0;
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 p = centre + Vec3{std::cos(a), 0.0f, std::sin(a)} * radius;
            const std::uint32_t v = vertex(p, normal, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            // The first rim vertex has no predecessor and only fills previous. With 24 segments
            // there are 25 rim vertices and 24 triangles, the last rim vertex closing the circle.
            if (s > 0) triangle(middle, previous, v);
            previous = v;
        }
    }

private:
    Mesh& mesh_;
};

// Segments around and rings from pole to pole, finest first. Rings stay even, so a capsule's
// halves part at a row of vertices.
constexpr int kSegments[Mesh::kLevels] = {24, 16, 12, 8};
constexpr int kRings[Mesh::kLevels] = {16, 10, 8, 6};

// Here u goes once around the y axis and v climbs from the bottom pole at 0 to the top pole at 1;
// (0, 0.5) gives (1, 0, 0). The result has unit length, so it also serves as the normal.
Vec3 on_sphere(float u, float v) {
    const float longitude = 2.0f * kPi * u;
    const float latitude = kPi * (v - 0.5f);
    return {std::cos(latitude) * std::cos(longitude), std::sin(latitude),
            std::cos(latitude) * std::sin(longitude)};
}

void build_box(MeshBuilder& b) {
    const Vec3 axes[3] = {vec3::right, vec3::up, vec3::forward};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * sign;
            // The other two axes span the face: for a = 2, forward, they are right and up. Each
            // face has its own four vertices, 24 in all, because a shared corner could hold only
            // one normal and the edges would shade as if rounded.
            const Vec3 t = axes[(a + 1) % 3];
            const Vec3 s = axes[(a + 2) % 3];
            b.patch(1, 1, [&](float u, float v) {
                return std::pair{n * 0.5f + t * (u - 0.5f) + s * (v - 0.5f), n};
            });
        }
    }
}

void build_sphere(MeshBuilder& b, int level) {
    b.patch(kSegments[level], kRings[level], [](float u, float v) {
        const Vec3 d = on_sphere(u, v);
        return std::pair{d * 0.5f, d};
    });
}

void build_cylinder(MeshBuilder& b, int level) {
    const int segments = kSegments[level];
    b.patch(segments, 1, [](float u, float v) {
        const float a = 2.0f * kPi * u;
        const Vec3 n{std::cos(a), 0.0f, std::sin(a)};
        // The height runs from -1 at v = 0 to 1 at v = 1, and the normal stays level so that the
        // side shades as upright.
        return std::pair{n * 0.5f + Vec3{0.0f, 2.0f * v - 1.0f, 0.0f}, n};
    });
    // The caps add their own rim vertices instead of reusing the side's, whose normals point
    // outward rather than up or down.
    b.disc({0.0f, 1.0f, 0.0f}, 0.5f, vec3::up, segments);
    b.disc({0.0f, -1.0f, 0.0f}, 0.5f, vec3::down, segments);
}

// A sphere of radius 0.5 split at its equator, the halves pushed 0.5 up and down.
void build_capsule(MeshBuilder& b, int level) {
    b.patch(kSegments[level], kRings[level], [](float u, float v) {
        const Vec3 d = on_sphere(u, v);
        // The shift applies to the position only; the normal stays that of the sphere. The poles
        // end up at y = 1 and y = -1.
        const float shift = v >= 0.5f ? 0.5f : -0.5f;
        return std::pair{d * 0.5f + Vec3{0.0f, shift, 0.0f}, d};
    });
    b.patch(kSegments[level], 1, [](float u, float v) {
        const float a = 2.0f * kPi * u;
        const Vec3 n{std::cos(a), 0.0f, std::sin(a)};
        return std::pair{n * 0.5f + Vec3{0.0f, v - 0.5f, 0.0f}, n};
    });
}

// Cells are one unit wide, centred on the origin: 121 vertices and 200 triangles, with the uv
// going from 0 to 1 once across the whole plane.
void build_plane(MeshBuilder& b) {
    b.patch(10, 10, [](float u, float v) {
        return std::pair{Vec3{10.0f * u - 5.0f, 0.0f, 10.0f * v - 5.0f}, vec3::up};
    });
}

} // namespace

const char* to_string(PrimitiveShape shape) {
    switch (shape) {
    case PrimitiveShape::box:
        return "box";
    case PrimitiveShape::sphere:
        return "sphere";
    case PrimitiveShape::capsule:
        return "capsule";
    case PrimitiveShape::cylinder:
        return "cylinder";
    case PrimitiveShape::plane:
        return "plane";
    }
    // Reached only by a value outside the enumerators.
    return "box";
}

Vec3 Mesh::bounds_min() const {
    if (positions.empty()) return vec3::zero;
    // Starting from a real vertex, not from zero, keeps the origin out of the bounds of a mesh
    // that does not contain it.
    Vec3 m = positions.front();
    for (const Vec3& p : positions)
        m = glm::min(m, p);
    return m;
}

Vec3 Mesh::bounds_max() const {
    if (positions.empty()) return vec3::zero;
    Vec3 m = positions.front();
    for (const Vec3& p : positions)
        m = glm::max(m, p);
    return m;
}

Mesh Mesh::build(PrimitiveShape shape, int level) {
    // The level indexes the segment and ring tables, so it is clamped first. Boxes and planes
    // ignore it.
    level = std::clamp(level, 0, kLevels - 1);
    Mesh m;
    m.shape = shape;
    MeshBuilder b(m);
    switch (shape) {
    case PrimitiveShape::box:
        build_box(b);
        break;
    case PrimitiveShape::sphere:
        build_sphere(b, level);
        break;
    case PrimitiveShape::capsule:
        build_capsule(b, level);
        break;
    case PrimitiveShape::cylinder:
        build_cylinder(b, level);
        break;
    case PrimitiveShape::plane:
        build_plane(b);
        break;
    }
    return m;
}

std::shared_ptr<const Mesh> Mesh::primitive(PrimitiveShape shape) {
    // Built once per shape on first use; function statics are initialised thread-safely.
    static const std::shared_ptr<const Mesh> shared[] = {
        std::make_shared<const Mesh>(build(PrimitiveShape::box)),
        std::make_shared<const Mesh>(build(PrimitiveShape::sphere)),
        std::make_shared<const Mesh>(build(PrimitiveShape::capsule)),
        std::make_shared<const Mesh>(build(PrimitiveShape::cylinder)),
        std::make_shared<const Mesh>(build(PrimitiveShape::plane)),
    };
    // The enumerator's value is the index, so the list above must keep the order of
    // PrimitiveShape.
    return shared[static_cast<int>(shape)];
}

std::shared_ptr<const Mesh> Mesh::primitive(PrimitiveShape shape, int level) {
    level = std::clamp(level, 0, kLevels - 1);
    // These cases go to the one-argument overload, so level 0 returns the very same shared mesh
    // and the table below is not built for them.
    if (level == 0 || shape == PrimitiveShape::box || shape == PrimitiveShape::plane) return primitive(shape);
    // Built on the first call (a window's first frame), not with the shared ones a headless game uses.
    static const auto coarser = [] {
        // Rows are sphere, capsule and cylinder, matching the choice of round below. Column 0
        // stays null, which is never seen because level 0 has already returned.
        std::array<std::array<std::shared_ptr<const Mesh>, kLevels>, 3> out;
        for (int l = 1; l < kLevels; ++l) {
            out[0][static_cast<std::size_t>(l)] =
                std::make_shared<const Mesh>(build(PrimitiveShape::sphere, l));
            out[1][static_cast<std::size_t>(l)] =
                std::make_shared<const Mesh>(build(PrimitiveShape::capsule, l));
            out[2][static_cast<std::size_t>(l)] =
                std::make_shared<const Mesh>(build(PrimitiveShape::cylinder, l));
        }
        return out;
    }();
    const std::size_t round = shape == PrimitiveShape::sphere ? 0 : shape == PrimitiveShape::capsule ? 1 : 2;
    return coarser[round][static_cast<std::size_t>(level)];
}

int Mesh::segments_at(int level) {
    return kSegments[std::clamp(level, 0, kLevels - 1)];
}

int Mesh::level_for(float radius_pixels, float tolerance) {
    // A chord across 2 pi / n of a circle of radius r is at most r (1 - cos(pi / n)) inside it.
    for (int level = kLevels - 1; level > 0; --level) {
        // Levels are tried from the coarsest, so the first that fits has the fewest segments. For
        // a radius of 10 and a tolerance of 0.5, 8 segments stray 0.76 and fail, 12 stray 0.34 and
        // level 2 is returned. For a radius of 100 even 16 segments stray 1.92, which leaves level
        // 0.
        const float stray = radius_pixels * (1.0f - std::cos(kPi / static_cast<float>(kSegments[level])));
        if (stray <= tolerance) return level;
    }
    return 0;
}

} // namespace engine
