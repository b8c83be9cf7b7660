// A stand-alone jump arc: a height bump of given size laid over the straight line between two points.
#include "players/MathParabola.h"

namespace {
float bump(float height, float x) {
    return -4.0f * height * x * x + 4.0f * height * x;
}
} // namespace

engine::Vec3 MathParabola::Parabola(engine::Vec3 start, engine::Vec3 end, float height, float t) {
    const engine::Vec3 m = engine::lerp(start, end, t);
    return engine::Vec3{m.x, bump(height, t) + engine::lerp(start.y, end.y, t), m.z};
}

engine::Vec2 MathParabola::Parabola(engine::Vec2 start, engine::Vec2 end, float height, float t) {
    const float k = engine::clamp01(t);
    const engine::Vec2 m = start + (end - start) * k;
    return engine::Vec2{m.x, bump(height, t) + engine::lerp(start.y, end.y, t)};
}
