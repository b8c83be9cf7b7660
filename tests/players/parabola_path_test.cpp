// The ball's path geometry: arcs through the path points, their timing, the vertical and straight cases.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/world.h"
#include "players/MathParabola.h"
#include "players/ParabolaController.h"

using namespace engine;
using Fly = ParabolaController::ParabolaFly;
using Arc = ParabolaController::Parabola3D;
using Plane = ParabolaController::Parabola2D;

namespace {

struct NamedPoint {
    std::string name;
    Vec3 at;
};

// A path container with its points as children, in the order given (not sorted).
SceneObject& make_path(Scene& scene, const std::vector<NamedPoint>& points) {
    SceneObject& root = scene.create_object("curve_path");
    for (const NamedPoint& p : points) {
        SceneObject& o = scene.create_object(p.name, &root);
        // The points are placed in world space after they are parented, so the test's coordinates
        // hold wherever the container stands.
        o.transform().set_position(p.at);
    }
    return root;
}

SceneObject& make_path(Scene& scene, const std::vector<Vec3>& at) {
    // The points are named p0, p1, p2 and so on. Since the path sorts names as words, this keeps
    // the given order for up to ten points; an eleventh, p10, would land between p1 and p2.
    std::vector<NamedPoint> named;
    for (size_t i = 0; i < at.size(); ++i)
        named.push_back({"p" + std::to_string(i), at[i]});
    return make_path(scene, named);
}

void expect_near(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

std::vector<std::string> names_of(const Fly& fly) {
    std::vector<std::string> out;
    for (const SceneObject* p : fly.Points)
        out.push_back(p->name());
    return out;
}

// The hump y = -x² + 2x over the chord from (0, 0, 0) to (2, 0, 0), 2√2 long when travelled.
const std::vector<Vec3> kHump{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
// The length is that of the two straight pieces A to B and B to C, √2 each, and not that of the
// curve itself.
const float kHumpLength = 2.0f * std::sqrt(2.0f);

} // namespace

TEST(ParabolaPath, OddPointCountsMakeSharedArcsEvenCountsAreRefused) {
    World world;
    // Zero is even and is refused like 2 and 4. One point is accepted and makes (1 - 1) / 2 = 0
    // arcs.
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(count);
        std::vector<Vec3> at;
        for (size_t i = 0; i < count; ++i)
            at.push_back(Vec3(float(i), float(i % 2), 0.0f));
        SceneObject& root = make_path(world.scene(), at);
        if (count % 2 == 0) {
            try {
                Fly fly(root);
                ADD_FAILURE() << "an even number of points must be refused";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "ParabolaRoot needs odd number of points");
            }
            continue;
        }
        Fly fly(root);
        fly.RefreshTransforms(1.0f);
        EXPECT_EQ(fly.parabolas.size(), (count - 1) / 2);
        EXPECT_EQ(fly.partDuration.size(), (count - 1) / 2);
        // Neighbouring arcs share a point: five points give the arcs 0-1-2 and 2-3-4, so the
        // second starts at point 2, where the first ends.
        for (size_t i = 1; i < fly.parabolas.size(); ++i)
            expect_near(fly.parabolas[i].A, fly.parabolas[i - 1].C);
    }
}

TEST(ParabolaPath, PointsAreActiveDescendantsSortedAsWords) {
    World world;
    SceneObject& root = make_path(
        world.scene(), std::vector<NamedPoint>{{"p2", {2, 0, 0}}, {"p10", {1, 1, 0}}, {"p1", {0, 0, 0}}});
    // An inactive p0 would sort to the front if it were counted, so a mistake shows at once in the
    // list of names.
    SceneObject& hidden = world.scene().create_object("p0", &root);
    hidden.set_active(false);
    world.scene().create_object("p3", root.find_child("p2")); // any depth counts
    // Case matters last: P4 is created before p4 but expected after it. A plain byte comparison
    // would put the capital ahead of p1.
    world.scene().create_object("P4", &root);
    world.scene().create_object("p4", &root);
    world.scene().create_object("q", &root);

    const Fly fly(root);
    EXPECT_EQ(names_of(fly), (std::vector<std::string>{"p1", "p10", "p2", "p3", "p4", "P4", "q"}))
        << "the container itself and inactive points are left out";
}

TEST(ParabolaPath, ArcDurationIsItsLengthOverTheSpeedAndBadSpeedsCountAsOne) {
    World world;
    // |AB| + |BC| = 3 + 5 = 8.
    Fly fly(make_path(world.scene(), std::vector<Vec3>{{0, 0, 0}, {0, 3, 0}, {4, 6, 0}}));
    // The length 8 at speed 4 takes 2 seconds. Zero, negative and NaN speeds fall back to 1 and
    // take 8. NaN needs its own row because it compares false with everything, so a test for "zero
    // or less" would let it through.
    const struct {
        float speed;
        float duration;
    } cases[] = {{4.0f, 2.0f}, {1.0f, 8.0f}, {0.0f, 8.0f}, {-3.0f, 8.0f}, {NAN, 8.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        fly.RefreshTransforms(c.speed);
        EXPECT_NEAR(fly.partDuration[0], c.duration, 1e-4f);
        EXPECT_NEAR(fly.GetDuration(), c.duration, 1e-4f);
    }
}

TEST(ParabolaPath, PositionsAlongOneArc) {
    // The fraction runs along the chord from A to C. With A at x = 0, C at x = 4 and B at x = 1, a
    // quarter of the time is exactly over B's foot. Outside 0 to 1 the formula just goes on: the
    // hump at x = 3 gives -9 + 6 = -3, and at x = -1 it gives -1 - 2 = -3.
    const struct {
        const char* what;
        std::vector<Vec3> points;
        float time_fraction; // of the arc's duration
        Vec3 expected;
    } cases[] = {
        {"start is A", kHump, 0.0f, {0, 0, 0}},
        {"end is C", kHump, 1.0f, {2, 0, 0}},
        {"passes B above its foot", {{0, 0, 0}, {1, 2, 0}, {4, 0, 0}}, 0.25f, {1, 2, 0}},
        {"turned chord passes B", {{0, 0, 0}, {0, 2, 1}, {0, 0, 4}}, 0.25f, {0, 2, 1}},
        {"B below the chord bulges down", {{0, 0, 0}, {1, -1, 0}, {2, 0, 0}}, 0.5f, {1, -1, 0}},
        {"B on the chord stays on it", {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}, 0.3f, {0.6f, 0, 0.6f}},
        {"past the end continues the formula", kHump, 1.5f, {3, -3, 0}},
        {"before the start continues backwards", kHump, -0.5f, {-1, -3, 0}},
    };
    World world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fly fly(make_path(world.scene(), c.points));
        fly.RefreshTransforms(1.0f);
        expect_near(fly.GetPositionAtTime(c.time_fraction * fly.partDuration[0]), c.expected);
    }
}

TEST(ParabolaPath, PointsOnOneVerticalLineOnlyChangeTheHeight) {
    // C is 0.05 off the line in x and z and still counts as vertical, so the arc keeps A's x and z
    // even at its end. Its final height is 1 + 1.0025, above both C and B.
    const Vec3 A{0, 0, 0}, B{0, 2, 0}, C{0.05f, 1, 0.05f};
    Arc arc(A, B, C);
    ASSERT_TRUE(arc.tooClose);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        const Vec3 p = arc.GetPositionAtLength(t * arc.Length);
        EXPECT_FLOAT_EQ(p.x, A.x);
        EXPECT_FLOAT_EQ(p.z, A.z);
    }
    // sC is +1 (C above A): the end sits |A - C| above C, not at C.
    EXPECT_NEAR(arc.GetPositionAtLength(arc.Length).y, C.y + distance(A, C), 1e-4f);

    // From height 3 to height 1 the distance |A - C| is 2, and the arc ends that far below C, at
    // -1.
    const Arc falling(Vec3{0, 3, 0}, Vec3{0, 2, 0}, Vec3{0, 1, 0});
    EXPECT_NEAR(falling.GetPositionAtLength(falling.Length).y, 1.0f - 2.0f, 1e-4f)
        << "sC is -1 when C is below A";
    // An offset of 0.2 is wide enough for a real parabola, so the limit lies between this case and
    // the one above.
    EXPECT_FALSE(Arc(Vec3{0, 0, 0}, Vec3{0, 2, 0}, Vec3{0.2f, 1, 0}).tooClose);
}

TEST(ParabolaPath, TimeWalksTheChainOfArcs) {
    World world;
    Fly fly(
        make_path(world.scene(), std::vector<Vec3>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}));
    fly.RefreshTransforms(1.0f);
    const float d = kHumpLength;
    ASSERT_NEAR(fly.completeDuration, 2.0f * d, 1e-4f);
    // A time exactly on the joint belongs to the arc that ends there: d gives arc 0 with rest d,
    // not arc 1 with rest 0. Times outside the path stay with the nearest arc, and the rest may be
    // negative or longer than the arc.
    const struct {
        float time;
        int index;
        float rest;
        Vec3 position;
    } cases[] = {
        {0.0f, 0, 0.0f, {0, 0, 0}},
        {0.5f * d, 0, 0.5f * d, {1, 1, 0}},
        {d, 0, d, {2, 0, 0}},
        {1.5f * d, 1, 0.5f * d, {3, 1, 0}},
        {2.0f * d, 1, d, {4, 0, 0}},
        {2.5f * d, 1, 1.5f * d, {5, -3, 0}},    // the last arc carries on
        {-0.5f * d, 0, -0.5f * d, {-1, -3, 0}}, // the first arc runs backwards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // The outputs start at values that a call which wrote nothing would leave behind, and no
        // row expects an index of -1.
        int index = -1;
        float rest = 0.0f;
        fly.GetParabolaIndexAtTime(c.time, index, rest);
        EXPECT_EQ(index, c.index);
        EXPECT_NEAR(rest, c.rest, 1e-4f);
        expect_near(fly.GetPositionAtTime(c.time), c.position);
    }
}

TEST(ParabolaPath, RefreshFollowsPointsThatMoved) {
    World world;
    SceneObject& root = make_path(world.scene(), kHump);
    Fly fly(root);
    fly.RefreshTransforms(1.0f);
    // The end of the arc moves from x = 2 to x = 4, while the flight keeps the geometry of its
    // last refresh.
    root.find_child("p2")->transform().set_position({4, 0, 0});
    {
        SCOPED_TRACE("nothing changes before the refresh");
        expect_near(fly.GetPositionAtTime(fly.completeDuration), {2, 0, 0});
    }
    // The refresh renews the timing along with the shape: the length becomes √2 + √10, so
    // completeDuration has to be read again afterwards.
    fly.RefreshTransforms(1.0f);
    expect_near(fly.GetPositionAtTime(fly.completeDuration), {4, 0, 0});
}

TEST(ParabolaPath, HighestPointOfAnArc) {
    expect_near(Arc(Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{2, 0, 0}).getHighestPoint(), {1, 1, 0});
    // The same hump along z: the peak is found in the arc's own plane and has to come back turned
    // into world space.
    expect_near(Arc(Vec3{0, 0, 0}, Vec3{0, 1, 1}, Vec3{0, 0, 2}).getHighestPoint(), {0, 1, 1});
}

TEST(ParabolaPath, PlaneParabolaThroughThreePoints) {
    // The points lie on y = x² - x + 3. Its vertex is at x = -b / 2a = 0.5, where y = 0.25 - 0.5 +
    // 3 = 2.75. The length is the straight distance from the first point to the last.
    const Plane p({1, 3}, {2, 5}, {4, 15});
    EXPECT_NEAR(p.a, 1.0f, 1e-4f);
    EXPECT_NEAR(p.b, -1.0f, 1e-4f);
    EXPECT_NEAR(p.c, 3.0f, 1e-4f);
    EXPECT_NEAR(p.E.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.E.y, 2.75f, 1e-4f);
    EXPECT_NEAR(p.Length, std::hypot(3.0f, 12.0f), 1e-4f);

    // The first two share x: every x is shifted by a hair before solving, the length included.
    const Plane shifted({0, 0}, {0, 1}, {2, 0});
    // Two different heights at one x have no parabola, and solving for it would divide by zero.
    // After the shift the three x values are 0.00001, 0.00002 and 2.00003, which the checks below
    // use.
    EXPECT_TRUE(std::isfinite(shifted.a) && std::isfinite(shifted.b) && std::isfinite(shifted.c));
    EXPECT_NEAR(shifted.f(0.00001f), 0.0f, 1e-3f);
    EXPECT_NEAR(shifted.f(0.00002f), 1.0f, 1e-3f);
    EXPECT_NEAR(shifted.f(2.00003f), 0.0f, 0.05f) << "single precision spends its digits on the steep start";
    EXPECT_NEAR(shifted.Length, 2.00003f - 0.00001f, 1e-5f);

    // Built from coefficients, the parabola works out its vertex, 2 - 4 + 1 = -1 at x = 1, but
    // takes the length as it is given.
    const Plane given(2.0f, -4.0f, 1.0f, 7.0f);
    EXPECT_FLOAT_EQ(given.E.x, 1.0f);
    EXPECT_FLOAT_EQ(given.E.y, -1.0f);
    EXPECT_FLOAT_EQ(given.Length, 7.0f);
}

TEST(ParabolaPath, LineUtilities) {
    const Ray ray{{1, 0, 0}, {0, 0, 1}};
    expect_near(ParabolaController::ClosestPointInLine(ray, {3, 2, 5}), {1, 0, 5});
    // The point lies behind the ray's origin and is still projected to z = -5: the ray is treated
    // as an endless line.
    expect_near(ParabolaController::ClosestPointInLine(ray, {3, 2, -5}), {1, 0, -5});
    // Along the line the 9 drops out; 3 in x and 4 in y remain, which makes 5.
    EXPECT_NEAR(ParabolaController::DistanceToLine(ray, {4, 4, 9}), 5.0f, 1e-5f);
}

TEST(MathParabolaTest, BumpOverTheLine) {
    // The bump is 4 · height · t · (1 - t) on top of the straight line, so it reaches the full
    // height at t = 0.5. At t = 0.25 and height 1 it is 0.75, and at t = 1.5 and height 2 it is
    // -6.
    expect_near(MathParabola::Parabola(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 2.0f, 0.5f), {5, 2, 0});
    expect_near(MathParabola::Parabola(Vec3{0, 1, 0}, Vec3{0, 3, 4}, 1.0f, 0.25f), {0, 1.5f + 0.75f, 1});
    // The line stops at its ends; the bump does not.
    expect_near(MathParabola::Parabola(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 2.0f, 1.5f), {10, -6, 0});
    const Vec2 flat = MathParabola::Parabola(Vec2{0, 0}, Vec2{10, 4}, 2.0f, 0.5f);
    EXPECT_NEAR(flat.x, 5.0f, 1e-5f);
    EXPECT_NEAR(flat.y, 2.0f + 2.0f, 1e-5f);
}
