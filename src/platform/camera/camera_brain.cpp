// CameraBrain: choosing the live virtual camera and easing between views.
#include "platform/camera/camera_brain.h"

#include "platform/camera/virtual_camera.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/world.h"

namespace engine {

namespace {
float ease_in_out(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

namespace {
// Priority, then the one enabled last: every two views compare one way, so the order they are
// looked at in changes nothing.
template <class Views> VirtualCamera* best_of(const Views& views) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : views) {
        if (!v->is_live()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->enabled_order() > best->enabled_order()))
            best = v;
    }
    return best;
}
} // namespace

VirtualCamera* CameraBrain::pick(const Scene& scene) {
    return best_of(scene.objects_of_type<VirtualCamera>());
}

float CameraBrain::blend_progress() const {
    if (!blending_ || blend_duration_ <= 0.0f) return 1.0f;
    return clamp01(blend_elapsed_ / blend_duration_);
}

void CameraBrain::begin_blend() {
    blending_ = blend_time > 0.0f;
    blend_elapsed_ = 0.0f;
    blend_duration_ = blend_time;
    from_position_ = transform().position();
    from_rotation_ = transform().rotation();
    const Camera* lens = get_component<Camera>();
    from_fov_ = lens ? lens->field_of_view : 60.0f;
}

void CameraBrain::on_late_update() {
    // The same pick as pick(scene()), from the views kept live by the world.
    if (!views_) views_ = &world().service<LiveViews>();
    VirtualCamera* live = best_of(views_->views);
    if (!live) return;
    const float dt = world().time().frame_delta;

    if (live != active_.get()) {
        // A camera switched to mid-blend blends again from wherever the view is now.
        if (has_picked_)
            begin_blend();
        else
            blending_ = false;
        has_picked_ = true;
        active_ = live;
        live->snap();
    }
    live->step(dt);

    // Copying the same camera again, neither it nor this one touched since the last plain copy and
    // no blend running, would put this camera where it is: only the lens is set again.
    const Transform& from = live->transform();
    if (!blending_ && live == copied_from_ && from.version() == copied_version_ &&
        transform().version() == own_version_ && object().children().empty()) {
        if (Camera* lens = get_component<Camera>()) lens->field_of_view = live->field_of_view;
        return;
    }
    const bool plain = !blending_;

    Vec3 position = live->transform().position();
    Quat rotation = live->transform().rotation();
    float fov = live->field_of_view;
    if (blending_) {
        blend_elapsed_ += dt;
        const float t = ease_in_out(blend_progress());
        position = lerp(from_position_, position, t);
        rotation = slerp(from_rotation_, rotation, t);
        fov = from_fov_ + (fov - from_fov_) * t;
        if (blend_elapsed_ >= blend_duration_) blending_ = false;
    }
    transform().set_position_and_rotation(position, rotation);
    copied_from_ = plain ? live : nullptr;
    copied_version_ = from.version();
    own_version_ = transform().version();
    if (Camera* lens = get_component<Camera>()) lens->field_of_view = fov;
}

} // namespace engine
