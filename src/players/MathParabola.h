// A stand-alone jump arc: a height bump of given size laid over the straight line between two points.
#pragma once

#include "platform/core/math.h"

class MathParabola {
public:
    // At t the point of the line from start to end (t clamped to [0, 1]) raised by a bump that is
    // 0 at t = 0 and t = 1 and `height` at t = 0.5; the bump itself is not clamped.
    static engine::Vec3 Parabola(engine::Vec3 start, engine::Vec3 end, float height, float t);
    static engine::Vec2 Parabola(engine::Vec2 start, engine::Vec2 end, float height, float t);
};
