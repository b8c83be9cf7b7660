// Level and sub-level templates built from the level catalogue.
#include "content/level_templates.h"

#include "content/layers.h"
#include "content/props.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"

namespace content {

namespace {
// The play area: players stand around z = 0 and throw towards +z.
constexpr float kHalfWidth = 12.0f;
constexpr float kBackZ = 22.0f;
constexpr float kWallHeight = 8.0f;
} // namespace

engine::Template make_scenery_template(const LevelData& level) {
    return engine::Template(
        "Level_" + level.info.level_name, [level](engine::Scene& scene) -> engine::SceneObject& {
            engine::SceneObject& root = scene.create_object("Level_" + level.info.level_name);
            using engine::PrimitiveShape;
            add_prop(scene, &root,
                     {"Ground",
                      PrimitiveShape::box,
                      {0, -0.05f, 6},
                      {0, 0, 0},
                      {2 * kHalfWidth, 0.1f, 40},
                      level.ground});
            add_prop(scene, &root,
                     {"Wall_Back",
                      PrimitiveShape::box,
                      {0, kWallHeight / 2, kBackZ},
                      {0, 0, 0},
                      {2 * kHalfWidth, kWallHeight, 0.5f},
                      level.walls});
            add_prop(scene, &root,
                     {"Wall_Left",
                      PrimitiveShape::box,
                      {-kHalfWidth, kWallHeight / 2, 6},
                      {0, 0, 0},
                      {0.5f, kWallHeight, 32},
                      level.walls});
            add_prop(scene, &root,
                     {"Wall_Right",
                      PrimitiveShape::box,
                      {kHalfWidth, kWallHeight / 2, 6},
                      {0, 0, 0},
                      {0.5f, kWallHeight, 32},
                      level.walls});
            engine::SceneObject& decor = scene.create_object("Decorations", &root);
            for (const PropData& p : level.decorations)
                add_prop(scene, &decor, p);
            return root;
        });
}

engine::Template make_sub_level_template(const LevelData& level, const SubLevelData& sub) {
    const std::string name = "SubLevel_" + level.info.level_name + "_" + sub.name;
    return engine::Template(name, [sub, name](engine::Scene& scene) -> engine::SceneObject& {
        engine::SceneObject& root = scene.create_object(name);
        const TargetData& t = sub.target;
        // The stand is solid (the aim can rest on it); the target above it only senses the ball.
        add_prop(scene, &root,
                 {"Target_Stand",
                  engine::PrimitiveShape::cylinder,
                  t.position + engine::Vec3(0, t.stand_height / 2, 0),
                  {0, 0, 0},
                  {0.35f, t.stand_height / 2, 0.35f},
                  t.stand_color});
        // The target's origin stays at the foot of its stand, level with the players, so an
        // opponent aiming at its position casts its aiming ray flat along the ground; the volume
        // and its look sit on top of the stand.
        engine::SceneObject& target = scene.create_object("Target", &root);
        target.transform().set_local_position(t.position);
        auto& volume = target.add_component<engine::SphereCollider>();
        volume.set_trigger(true);
        volume.set_radius(t.radius);
        volume.set_center({0.0f, t.stand_height + t.radius, 0.0f});
        engine::SceneObject& look = scene.create_object("Target_Look", &target);
        look.transform().set_local_position({0.0f, t.stand_height + t.radius, 0.0f});
        look.transform().set_local_scale(engine::Vec3(2 * t.radius));
        look.add_component<engine::MeshRenderer>(engine::PrimitiveShape::sphere, material_for(t.color));
        // FIXME(match): the target's marker component and its motion (t.motion) arrive with the hazards.

        engine::SceneObject& obstacles = scene.create_object("Obstacles", &root);
        for (const ObstacleData& o : sub.obstacles) {
            // FIXME(match): o.motion names the moving-obstacle component the hazards will put here.
            add_prop(scene, &obstacles, o.prop);
        }
        return root;
    });
}

std::vector<Levels> make_level_templates(const GameAssets& assets) {
    std::vector<Levels> out;
    for (const LevelData& level : assets.data->levels) {
        Levels entry;
        entry.m_Level = make_scenery_template(level);
        for (const SubLevelData& sub : level.sub_levels)
            entry.m_sub_level.push_back(make_sub_level_template(level, sub));
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace content
