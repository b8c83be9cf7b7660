// ScenePass: what the main camera sees, drawn in the order the header gives.
//
// Sections: collecting draws and shadows; sky; meshes; shadows; trails and particles; 3D texts;
// world canvases.
#include "platform/desktop/scene_pass.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/animator.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/pose_map.h"
#include "platform/render/sky.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text3d.h"
#include "platform/ui/ui_layout.h"
#include "platform/world.h"

namespace engine::desktop {

namespace {

constexpr Color kDefaultBody{0.25f, 0.45f, 0.85f, 1.0f};
// How far a shadow comes towards the eye, as a share of its distance (2.5 cm at 10 m): about a
// pixel's depth on the ground seen from the match's camera, so the feet and the markers the
// shadows meet cover them where they did with a slope-scaled depth offset.
constexpr float kShadowPull = 0.0025f;

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The posed figure that wears this renderer: the nearest object above it with an animator (a worn
// piece hangs a level or two under the figure's object).
const Animator* wearer_of(const MeshRenderer& r) {
    for (const Transform* t = r.transform().parent(); t; t = t->parent())
        if (const Animator* a = t->object().get_component<Animator>()) return a;
    return nullptr;
}

// A worn piece moved with the part of the figure it is worn on: the pose's move of that part, made in
// the figure's own space, applied to where the piece stands.
Mat4 worn_model(const Animator& wearer, WornOn part, const Mat4& model, const PoseMap* poses, double clock) {
    const PoseFrames frames = pose_frames(pose_input(wearer, poses, clock));
    const Mat4 figure = wearer.transform().local_to_world();
    const Mat4& move = part == WornOn::head ? frames.head : frames.chest;
    return figure * move * glm::inverse(figure) * model;
}

} // namespace

bool ScenePass::draw(World& world, int width, int height) {
    draw_calls_ = 0;
    Camera* camera = Camera::main(world.scene());
    if (!camera || width <= 0 || height <= 0) return false;
    const Transform& t = camera->transform();
    eye_ = eye_matrices(camera->view_matrix(), t.position(), t.rotation(), camera->field_of_view,
                        static_cast<float>(width) / static_cast<float>(height), camera->near_clip,
                        camera->far_clip);
    near_clip_ = camera->near_clip;
    height_ = height;

    collect(world);
    states_.apply(DrawState::opaque);
    draw_meshes(opaque_, world, true);
    states_.apply(DrawState::sky);
    draw_sky(world);
    states_.apply(DrawState::in_depth);
    draw_shadows();
    draw_meshes(see_through_, world, false);
    draw_effects(world);
    draw_text3d(world);
    draw_world_canvases(world);
    return true;
}

// ---- collecting draws and shadows ----

void ScenePass::collect(World& world) {
    opaque_.clear();
    see_through_.clear();
    shadows_.clear();
    const Scene& scene = world.scene();
    PhysicsWorld* physics = world.subsystem<PhysicsWorld>();

    for (MeshRenderer* r : scene.objects_of_type<MeshRenderer>()) {
        if (!r->visible() || !r->material) continue;
        // A character's own renderer only lends the figure its colour.
        if (r->get_component<Animator>()) continue;
        const Transform& tr = r->transform();
        Mat4 model = tr.local_to_world();
        if (r->worn_on != WornOn::none)
            if (const Animator* a = wearer_of(*r))
                model = worn_model(*a, r->worn_on, model, world.subsystem<PoseMap>(), world.time().time);
        MeshDraw d{drawn_form(r->shape(), model), model, r->material->color,
                   cache_.texture(r->material->picture), 0.0f};
        d.depth = dot(tr.position() - eye_.eye, eye_.forward);
        (d.color.a < 0.999f ? see_through_ : opaque_).push_back(d);

        if (!r->casts_shadow || r->shape() != PrimitiveShape::sphere) continue;
        const Vec3 scale = tr.lossy_scale();
        const float radius = 0.5f * std::max({scale.x, scale.y, scale.z});
        const Vec3 centre = tr.position();
        Vec3 ground{centre.x, 0.0f, centre.z};
        if (physics) {
            // From just under the ball, so its own collider is not what the ray finds.
            const auto hit = physics->raycast(centre - Vec3{0.0f, radius + 0.02f, 0.0f}, vec3::down, 60.0f);
            if (!hit) continue;
            ground = hit->point;
        }
        const float height = std::max(0.0f, centre.y - radius - ground.y);
        const float fade = std::clamp(1.0f - height / 6.0f, 0.15f, 1.0f);
        shadows_.push_back({ground + Vec3{0.0f, 0.01f, 0.0f}, radius * (1.3f + 0.1f * height), 0.45f * fade});
    }

    const double clock = world.time().time;
    const PoseMap* poses = world.subsystem<PoseMap>();
    for (Animator* a : scene.objects_of_type<Animator>()) {
        if (!a->is_active_and_enabled()) continue;
        const Transform& tr = a->transform();
        Color body = kDefaultBody;
        if (auto* r = a->get_component<MeshRenderer>(); r && r->material) body = r->material->color;
        parts_.clear();
        pose_character(pose_input(*a, poses, clock), tr.local_to_world(), body, parts_);
        const float depth = dot(tr.position() - eye_.eye, eye_.forward);
        for (const BodyPart& p : parts_)
            opaque_.push_back({drawn_form(p.shape, p.model), p.model, p.color, cache_.white(), depth});
        const float size = 0.5f * tr.lossy_scale().x;
        shadows_.push_back({tr.position() + Vec3{0.0f, 0.01f, 0.0f}, size, 0.5f});
    }

    std::sort(see_through_.begin(), see_through_.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    // Opaque meshes nearest first: what they hide fails the depth test before it is shaded.
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
}

// A round shape is drawn with the fewest segments that keep its outline within half a pixel of the
// true curve, from the nearest it comes to the eye: a figure's limbs and nose are a few pixels
// across in a match and were most of the frame's triangles at full detail.
const Mesh* ScenePass::drawn_form(PrimitiveShape shape, const Mat4& model) const {
    if (shape == PrimitiveShape::box || shape == PrimitiveShape::plane) return Mesh::primitive(shape).get();
    const float x = glm::length(Vec3{model[0]}), y = glm::length(Vec3{model[1]}),
                z = glm::length(Vec3{model[2]});
    const bool sphere = shape == PrimitiveShape::sphere;
    // The radius of the round cross-section (a capsule and a cylinder are round about their y),
    // and a sphere about the centre holding the whole shape.
    const float radius = 0.5f * (sphere ? std::max({x, y, z}) : std::max(x, z));
    const float reach = sphere ? radius : glm::length(Vec3{0.5f * x, y, 0.5f * z});
    const float centre = dot(Vec3{model[3]} - eye_.eye, eye_.forward);
    // Wholly behind the eye, nothing of it is drawn.
    if (centre + reach < 0.0f) return Mesh::primitive(shape, Mesh::kLevels - 1).get();
    const float nearest = centre - reach;
    if (!(nearest > near_clip_)) return Mesh::primitive(shape).get();
    return Mesh::primitive(shape, Mesh::level_for(pixels_at(eye_, radius, nearest, height_))).get();
}

// ---- sky ----

void ScenePass::draw_sky(World& world) {
    const Sky* sky = world.subsystem<Sky>();
    const SkyGradient g = sky ? sky->gradient() : SkyGradient{};
    // At the far plane behind whatever was drawn: only the pixels no mesh covers are shaded.
    glUseProgram(programs_.sky.id);
    const ViewRays rays = view_rays(eye_);
    glUniform3fv(programs_.sky.ray, 1, glm::value_ptr(rays.corner));
    glUniform3fv(programs_.sky.ray_across, 1, glm::value_ptr(rays.across));
    glUniform3fv(programs_.sky.ray_up, 1, glm::value_ptr(rays.up));
    glUniform3f(programs_.sky.top, g.top.r, g.top.g, g.top.b);
    glUniform3f(programs_.sky.horizon, g.horizon.r, g.horizon.g, g.horizon.b);
    glUniform3f(programs_.sky.bottom, g.bottom.r, g.bottom.g, g.bottom.b);
    glUniform1f(programs_.sky.alpha, opaque_alpha_);
    // The vertex shader makes one screen-covering triangle from the vertex ids; GL core still
    // wants a vertex array bound, any will do.
    glBindVertexArray(cache_.mesh(*Mesh::primitive(PrimitiveShape::plane)).vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    states_.note(DrawProgram::sky);
    glBindVertexArray(0);
    ++draw_calls_;
}

// ---- meshes ----

void ScenePass::draw_meshes(const std::vector<MeshDraw>& draws, World& world, bool opaque) {
    if (draws.empty()) return;
    Vec3 direction = normalize(Vec3{0.3f, -1.0f, 0.45f});
    Color light{1.0f, 0.96f, 0.88f, 1.0f};
    Color ambient{0.45f, 0.48f, 0.55f, 1.0f};
    if (const DirectionalLight* sun = DirectionalLight::main(world.scene())) {
        direction = sun->direction();
        light = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity,
                 1.0f};
        ambient = sun->ambient;
    }
    if (dot(direction, direction) > 1e-12f) direction = normalize(direction);
    // The frame's uniforms go to both forms of the program; each draw picks its form.
    for (const MeshProgram* p : {&programs_.mesh, &programs_.textured_mesh}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->view_projection, 1, GL_FALSE, glm::value_ptr(eye_.view_projection));
        glUniform3f(p->light_direction, direction.x, direction.y, direction.z);
        glUniform3f(p->light_color, light.r, light.g, light.b);
        glUniform3f(p->ambient, ambient.r, ambient.g, ambient.b);
        glUniform3f(p->eye, eye_.eye.x, eye_.eye.y, eye_.eye.z);
        glUniform1i(p->texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);

    set_gl_winding();
    const MeshProgram* in_use = &programs_.textured_mesh;
    for (const MeshDraw& d : draws) {
        const MeshProgram* p = d.texture != cache_.white() ? &programs_.textured_mesh : &programs_.mesh;
        if (p != in_use) {
            glUseProgram(p->id);
            in_use = p;
        }
        const GpuMesh& g = cache_.mesh(*d.mesh);
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(d.model));
        // A mirrored object turns its faces inside out.
        glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.0f ? GL_CCW : GL_CW);
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(p->normal_matrix, 1, GL_FALSE, glm::value_ptr(normal));
        // Opaque meshes are drawn unblended: their colour's alpha is what the pixel keeps.
        glUniform4f(p->color, d.color.r, d.color.g, d.color.b, opaque ? opaque_alpha_ : d.color.a);
        if (p == &programs_.textured_mesh) glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr);
        states_.note(p == &programs_.textured_mesh ? DrawProgram::textured_mesh : DrawProgram::mesh);
        ++draw_calls_;
    }
    glBindVertexArray(0);
    set_gl_winding();
}

// ---- shadows ----

void ScenePass::draw_shadows() {
    if (shadows_.empty()) return;
    // Pulled towards the eye, so the disc wins over the ground it lies on.
    sprites_.begin(pulled_towards_eye(eye_, kShadowPull));
    for (const Shadow& s : shadows_) {
        const Vec3 g = s.ground;
        const float r = s.radius;
        const Vec3 corners[4] = {{g.x - r, g.y, g.z - r},
                                 {g.x + r, g.y, g.z - r},
                                 {g.x + r, g.y, g.z + r},
                                 {g.x - r, g.y, g.z + r}};
        sprites_.quad(cache_.white(), SpriteKind::soft_disc, {0.0f, 0.0f, 0.05f, s.strength}, corners);
    }
    sprites_.end();
    draw_calls_ += sprites_.draw_calls();
}

// ---- trails and particles ----

void ScenePass::draw_effects(World& world) {
    const Scene& scene = world.scene();
    const double now = world.time().time;
    sprites_.begin(eye_.view_projection);

    for (TrailRenderer* trail : scene.objects_of_type<TrailRenderer>()) {
        if (!trail->is_active_and_enabled() || trail->point_count() < 2) continue;
        const Color tint = trail->material ? trail->material->color : colors::white;
        const auto& pts = trail->points();
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vec3 a = pts[i].position;
            const Vec3 b = pts[i + 1].position;
            // Turned about the segment to face the eye, so the ribbon never shows its edge.
            const Vec3 side = normalize(cross(b - a, eye_.eye - (a + b) * 0.5f));
            const float wa = trail->width_at(pts[i], now) * 0.5f;
            const float wb = trail->width_at(pts[i + 1], now) * 0.5f;
            const Color c =
                times(lerp(trail->color_at(pts[i], now), trail->color_at(pts[i + 1], now), 0.5f), tint);
            const Vec3 corners[4] = {a - side * wa, a + side * wa, b + side * wb, b - side * wb};
            sprites_.quad(cache_.white(), SpriteKind::textured, c, corners);
        }
    }

    for (ParticleSystem* ps : scene.objects_of_type<ParticleSystem>()) {
        if (!ps->is_active_and_enabled()) continue;
        for (const Particle& p : ps->particles()) {
            const Vec3 c = ps->world_position(p);
            const Vec3 r = eye_.right * (p.size * 0.5f);
            const Vec3 u = eye_.up * (p.size * 0.5f);
            const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
            sprites_.quad(cache_.white(), SpriteKind::soft_disc, ps->color_of(p), corners);
        }
    }
    sprites_.end();
    draw_calls_ += sprites_.draw_calls();
}

// ---- 3D texts ----

void ScenePass::draw_text3d(World& world) {
    if (!text_.ready()) return;
    sprites_.begin(eye_.view_projection);
    for (Text3D* t : world.scene().objects_of_type<Text3D>()) {
        if (!t->is_active_and_enabled() || t->text.empty()) continue;
        Mat4 m = t->transform().local_to_world();
        // A name seen from behind (the win view looks at the winner from the front) is turned half
        // about its own up, so it reads left to right for whoever looks at it.
        const Vec3 centre{m * Vec4{0.0f, 0.0f, 0.0f, 1.0f}};
        const Vec3 facing{m * Vec4{0.0f, 0.0f, -1.0f, 0.0f}};
        if (dot(facing, eye_.eye - centre) < 0.0f) m = m * glm::scale(Mat4{1.0f}, Vec3{-1.0f, 1.0f, -1.0f});
        const TextLayout layout = text_.layout(t->text, t->size, UiRect{}, t->alignment);
        for (const GlyphQuad& g : layout.glyphs) {
            const Vec3 corners[4] = {
                Vec3{m * Vec4{g.min.x, g.min.y, 0.0f, 1.0f}}, Vec3{m * Vec4{g.max.x, g.min.y, 0.0f, 1.0f}},
                Vec3{m * Vec4{g.max.x, g.max.y, 0.0f, 1.0f}}, Vec3{m * Vec4{g.min.x, g.max.y, 0.0f, 1.0f}}};
            sprites_.quad(text_.texture(), SpriteKind::glyph, t->color, corners, g.uv_min, g.uv_max);
        }
    }
    sprites_.end();
    draw_calls_ += sprites_.draw_calls();
}

// ---- world canvases ----

void ScenePass::draw_world_canvases(World& world) {
    bool any = false;
    for (const Canvas* c : canvases_in_draw_order(world.scene()))
        any = any || c->mode == CanvasMode::world;
    if (!any) return;

    sprites_.begin(eye_.view_projection);
    for (const UiElement& e : layout_elements(world)) {
        if (e.canvas->mode != CanvasMode::world) continue;
        const Mat4 m = e.canvas->transform().local_to_world();
        auto place = [&m](Vec2 p) { return Vec3{m * Vec4{p.x, p.y, 0.0f, 1.0f}}; };
        const Color color = e.graphic->draw_color();
        if (const auto* text = dynamic_cast<const Text*>(e.graphic)) {
            if (!text_.ready()) continue;
            for (const GlyphQuad& g :
                 text_.layout(text->text, text->font_size, e.units, text->alignment).glyphs) {
                const Vec3 corners[4] = {place(g.min), place({g.max.x, g.min.y}), place(g.max),
                                         place({g.min.x, g.max.y})};
                sprites_.quad(text_.texture(), SpriteKind::glyph, color, corners, g.uv_min, g.uv_max);
            }
            continue;
        }
        const auto* image = dynamic_cast<const Image*>(e.graphic);
        const GLuint texture = image ? cache_.texture(image->picture) : cache_.white();
        const Vec2 lo = e.units.min, hi = e.units.max();
        const Vec3 corners[4] = {place(lo), place({hi.x, lo.y}), place(hi), place({lo.x, hi.y})};
        sprites_.quad(texture, SpriteKind::textured, color, corners);
    }
    sprites_.end();
    draw_calls_ += sprites_.draw_calls();
}

} // namespace engine::desktop
