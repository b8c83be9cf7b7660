// The ball's path geometry: plane parabolas, the arcs laid over their chords and the chain of arcs.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/scene/scene_object.h"
#include "players/ParabolaController.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Largest horizontal length a leg of an arc may have and still count as vertical in refreshCurve.
constexpr float kVerticalTolerance = 0.1f;

// Like engine::normalize, but a direction that is not a number (an arc whose middle point lies
// on its chord) also comes out as zero, so that arc is flown as its straight chord.
Vec3 direction_or_zero(Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated comparison also catches NaN, for which a plain "len <= epsilon" would be false.
    if (!(len > engine::kNormalizeEpsilon)) return engine::vec3::zero;
    return v / len;
}

float planar_distance(Vec3 p, Vec3 q) {
    return std::hypot(p.x - q.x, p.z - q.z);
}

// Designers name path points like words: "p1", "p10", "p2" is the order, letters compare
// without regard to case first, and only a tie falls back to lower case before upper case.
bool name_before(const engine::SceneObject* x, const engine::SceneObject* y) {
    // Order decides each point's role: even places are arc ends, odd ones the middles. "p10" sorts
    // before "p2" because '1' is below '2', so numbers need equal digits to sort by value.
    const std::string& a = x->name();
    const std::string& b = y->name();
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters because tolower is undefined for negative char values.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        return std::islower(static_cast<unsigned char>(a[i])) != 0;
    }
    // Equal names must compare false both ways, as a sort needs a strict ordering.
    return false;
}

} // namespace

// ---- Parabola2D ----

ParabolaController::Parabola2D::Parabola2D(float a_, float b_, float c_, float length) : a(a_), b(b_), c(c_) {
    setMetadata();
    Length = length;
}

ParabolaController::Parabola2D::Parabola2D(Vec2 A, Vec2 B, Vec2 C) {
    float x1 = A.x, x2 = B.x, x3 = C.x;
    const float y1 = A.y, y2 = B.y, y3 = C.y;
    float den = (x1 - x2) * (x1 - x3) * (x2 - x3);
    if (den == 0.0f) {
        x1 += 0.00001f;
        x2 += 0.00002f;
        x3 += 0.00003f;
        den = (x1 - x2) * (x1 - x3) * (x2 - x3);
    }
    // Solves y = ax² + bx + c for the three points. (0,0), (2,4), (4,0) give den = -16, a = -1, b
    // = 4, c = 0, and setMetadata then puts the vertex at (2, 4).
    a = (x3 * (y2 - y1) + x2 * (y1 - y3) + x1 * (y3 - y2)) / den;
    b = (x3 * x3 * (y1 - y2) + x2 * x2 * (y3 - y1) + x1 * x1 * (y2 - y3)) / den;
    c = (x2 * x3 * (x2 - x3) * y1 + x3 * x1 * (x3 - x1) * y2 + x1 * x2 * (x1 - x2) * y3) / den;
    setMetadata();
    Length = std::hypot(x3 - x1, y3 - y1);
}

void ParabolaController::Parabola2D::setMetadata() {
    const float x = -b / (2.0f * a);
    E = Vec2{x, f(x)};
}

// ---- Parabola3D ----

void ParabolaController::Parabola3D::Set(Vec3 A_, Vec3 B_, Vec3 C_) {
    A = A_;
    B = B_;
    C = C_;
    refreshCurve();
}

void ParabolaController::Parabola3D::refreshCurve() {
    // Both legs must be nearly vertical; one that leans is enough for the normal construction.
    tooClose = planar_distance(A, B) < kVerticalTolerance && planar_distance(B, C) < kVerticalTolerance;
    Length = engine::distance(A, B) + engine::distance(B, C);
    if (tooClose) {
        refreshCurveClose();
    } else {
        refreshCurveNormal();
    }
}

// Works in the plane through A, B and C: x runs along the chord, y is the distance from it. With A
// (0,0,0), B (2,3,0), C (4,0,0), the foot P is (2,0,0), so the parabola runs through (0,0), (2,3),
// (4,0) and h points straight up.
void ParabolaController::Parabola3D::refreshCurveNormal() {
    const engine::Ray chord{A, engine::normalize(C - A)};
    const Vec3 P = ClosestPointInLine(chord, B);
    const float d1 = engine::distance(A, P);
    const float d2 = engine::distance(B, P);
    const float d3 = engine::distance(A, C);
    parabola2D = Parabola2D(Vec2{0.0f, 0.0f}, Vec2{d1, d2}, Vec2{d3, 0.0f});
    // Only the direction of h is used; a negative vertex height turns it away from B.
    h = (B - P) / engine::distance(P, B) * parabola2D.E.y;
}

// The chord has hardly any horizontal extent to measure along, so the points sit at fixed plane x
// values 0, 1 and 2; GetPositionAtLength must use the same width of 2.
void ParabolaController::Parabola3D::refreshCurveClose() {
    const float sB = A.y > B.y ? -1.0f : 1.0f;
    const float sC = A.y > C.y ? -1.0f : 1.0f;
    const Vec3 M = (A + C) / 2.0f;
    parabola2D = Parabola2D(Vec2{0.0f, 0.0f}, Vec2{1.0f, sB * engine::distance(M, B)},
                            Vec2{2.0f, sC * engine::distance(A, C)});
    h = engine::vec3::up;
}

Vec3 ParabolaController::Parabola3D::GetPositionAtLength(float length) const {
    // The share of Length is applied to the chord, not to the curve, so speed along the curve
    // itself varies.
    const float t = length / Length;
    const float D = tooClose ? 2.0f : engine::distance(C, A);
    const Vec3 base = A * (1.0f - t) + C * t;
    Vec3 position = base + direction_or_zero(h) * parabola2D.f(t * D);
    // Pinning x and z to A keeps a vertical arc on one line.
    if (tooClose) position = Vec3{A.x, position.y, A.z};
    return position;
}

Vec3 ParabolaController::Parabola3D::getHighestPoint() const {
    const float L = parabola2D.Length;
    // Adding the chord's slope to b shifts the vertex towards the higher end: a = -1, b = 4, L = 4
    // and a rise of 2 move it from x = 2 to 2.25.
    const Parabola2D q(parabola2D.a, parabola2D.b + (C.y - A.y) / L, parabola2D.c + (A.y - C.y), L);
    const float along = q.E.x / L;
    return Vec3{A.x + along * (C.x - A.x), q.E.y, A.z + along * (C.z - A.z)};
}

// ---- ParabolaFly ----

ParabolaController::ParabolaFly::ParabolaFly(const engine::SceneObject& ParabolaRoot) {
    ParabolaRoot.visit_children_first(false, [&](const engine::SceneObject& o) {
        if (&o != &ParabolaRoot) Points.push_back(const_cast<engine::SceneObject*>(&o));
        return true;
    });
    std::stable_sort(Points.begin(), Points.end(), name_before);
    // Zero is even, so an empty container is refused too and the subtraction below cannot wrap.
    // Seven points give three arcs; a single point gives none.
    if (Points.size() % 2 == 0) throw std::invalid_argument("ParabolaRoot needs odd number of points");
    const size_t n = (Points.size() - 1) / 2;
    parabolas.resize(n);
    // Arcs and durations hold no usable path until RefreshTransforms has run.
    partDuration.resize(n, 0.0f);
}

void ParabolaController::ParabolaFly::RefreshTransforms(float speed) {
    if (!(speed > 0.0f)) speed = 1.0f;
    completeDuration = 0.0f;
    for (size_t i = 0; i < parabolas.size(); ++i) {
        parabolas[i].Set(Points[2 * i]->transform().position(), Points[2 * i + 1]->transform().position(),
                         Points[2 * i + 2]->transform().position());
        partDuration[i] = parabolas[i].Length / speed;
        completeDuration += partDuration[i];
    }
}

void ParabolaController::ParabolaFly::GetParabolaIndexAtTime(float time, int& parabolaIndex,
                                                             float& timeInParabola) const {
    parabolaIndex = 0;
    timeInParabola = time;
    const int last = static_cast<int>(parabolas.size()) - 1;
    // The last arc keeps all remaining time, which lets calculateOpositevector sample past the
    // end. With durations 2 and 3, time 2 stays in arc 0, 2.5 gives arc 1 with 0.5 left, and 7
    // gives arc 1 with 5.
    while (parabolaIndex < last && partDuration[static_cast<size_t>(parabolaIndex)] < timeInParabola) {
        timeInParabola -= partDuration[static_cast<size_t>(parabolaIndex)];
        ++parabolaIndex;
    }
}

void ParabolaController::ParabolaFly::GetParabolaIndexAtTime(float time, int& parabolaIndex) const {
    float rest = 0.0f;
    GetParabolaIndexAtTime(time, parabolaIndex, rest);
}

Vec3 ParabolaController::ParabolaFly::GetPositionAtTime(float time) const {
    // A one-point path has no arc to index, so the ball stays at that point.
    if (parabolas.empty()) return Points.empty() ? engine::vec3::zero : Points[0]->transform().position();
    int index = 0;
    float rest = 0.0f;
    GetParabolaIndexAtTime(time, index, rest);
    const Parabola3D& arc = parabolas[static_cast<size_t>(index)];
    return arc.GetPositionAtLength(rest / partDuration[static_cast<size_t>(index)] * arc.Length);
}

Vec3 ParabolaController::ParabolaFly::getHighestPoint(int parabolaIndex) const {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws as well.
    return parabolas.at(static_cast<size_t>(parabolaIndex)).getHighestPoint();
}

// ---- line utilities ----

Vec3 ParabolaController::ClosestPointInLine(const engine::Ray& ray, Vec3 point) {
    // Needs a unit direction. The dot product may be negative, so the result can lie behind the
    // origin.
    return ray.origin + ray.direction * engine::dot(ray.direction, point - ray.origin);
}

float ParabolaController::DistanceToLine(const engine::Ray& ray, Vec3 point) {
    // The cross product's length equals the distance only for a unit direction.
    return engine::length(engine::cross(ray.direction, point - ray.origin));
}
