// TrailRenderer: laying and expiring points, width and colour along the ribbon.
#include "platform/render/trail_renderer.h"

#include "platform/render/effects_system.h"
#include "platform/world.h"

namespace engine {

// Keeps a queue of timed points behind the object: each simulate() first expires old points at the
// front, then may lay one at the back. Width and colour are computed on request from a point's
// age.
void TrailRenderer::on_create() {
    world().service<EffectsSystem>();
}

void TrailRenderer::on_enable() {
    world().service<EffectsSystem>().add(*this);
}

void TrailRenderer::on_disable() {
    world().service<EffectsSystem>().remove(*this);
}

float TrailRenderer::age_fraction(const TrailPoint& p, double now) const {
    // A lifetime of zero or less counts as fully aged, which also avoids dividing by zero.
    if (time <= 0.0f) return 1.0f;
    return clamp01(static_cast<float>((now - p.born) / static_cast<double>(time)));
}

float TrailRenderer::width_at(const TrailPoint& p, double now) const {
    return lerp(start_width, end_width, age_fraction(p, now));
}

Color TrailRenderer::color_at(const TrailPoint& p, double now) const {
    return lerp(start_color, end_color, age_fraction(p, now));
}

void TrailRenderer::simulate(double now) {
    // Points are laid in time order, so the first one still young enough ends the search.
    while (!points_.empty() && now - points_.front().born >= static_cast<double>(time))
        points_.pop_front();
    if (!emitting) return;
    const Vec3 here = transform().position();
    if (!points_.empty() && distance(points_.back().position, here) < min_vertex_distance) return;
    points_.push_back({here, now});
}

} // namespace engine
