// A ribbon left behind a moving object (the ball's trail): its points are kept in the model.
#pragma once

#include <deque>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace engine {

struct TrailPoint {
    Vec3 position{0.0f}; // world space
    double born = 0.0;   // game time it was laid
};

// Updated once a frame by the EffectsSystem after the late ticks. While emitting, a point is laid
// whenever the object has moved min_vertex_distance from the last one; every point disappears
// `time` seconds after it was laid, emitting or not, so a trail switched off shrinks away.
// Width and colour run from the newest point (start) to the oldest (end).
class TrailRenderer : public Component {
public:
    bool emitting = true;
    float time = 0.5f; // lifetime of a point, seconds
    float start_width = 0.3f;
    float end_width = 0.0f;
    Color start_color = colors::white;
    Color end_color{1.0f, 1.0f, 1.0f, 0.0f};
    float min_vertex_distance = 0.1f;
    MaterialPtr material;

    // Oldest first.
    const std::deque<TrailPoint>& points() const { return points_; }
    int point_count() const { return static_cast<int>(points_.size()); }
    // Drops every point (after a teleport, so the ribbon does not stretch across the jump).
    void clear() { points_.clear(); }
    // 0 for a point laid now, 1 for one about to disappear.
    float age_fraction(const TrailPoint& p, double now) const;
    float width_at(const TrailPoint& p, double now) const;
    Color color_at(const TrailPoint& p, double now) const;

    void simulate(double now);

protected:
    void on_create() override;
    void on_enable() override;
    void on_disable() override;

private:
    std::deque<TrailPoint> points_;
};

} // namespace engine
