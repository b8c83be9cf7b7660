// Level and sub-level templates built from the level catalogue.
#include "content/level_templates.h"

#include "content/layers.h"
#include "content/props.h"
#include "hazards/anim_Obs.h"
#include "hazards/moveTarget.h"
#include "hazards/obstacles_Controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"

namespace content {

namespace {
// The play area: players stand around z = 0 and throw towards +z.
constexpr float kHalfWidth = 12.0f;
constexpr float kBackZ = 22.0f;
constexpr float kGroundFarZ = 26.0f;
constexpr float kWallHeight = 8.0f;
// Behind the players the lane goes on without a look, only colliders: the camera looks through
// them, and players who step back after their hits (a long timed match takes them far) still
// stand inside.
constexpr float kFrontZ = -80.0f;
constexpr float kWallFrontZ = -10.0f; // where the walls that are seen end

void add_backstop(engine::Scene& scene, engine::SceneObject& root, const char* name, engine::Vec3 at,
                  engine::Vec3 size) {
    engine::SceneObject& o = scene.create_object(name, &root);
    o.set_layer(layers::level);
    o.transform().set_local_position(at);
    o.add_component<engine::BoxCollider>().set_size(size);
}

// The motions a designer names in levels.json, tuned so that a person can still time a throw:
// a spinner turns about 50 degrees a second (its aim runs far ahead and is followed smoothly),
// a swing turns back within 45 degrees of where it started, a slider crosses the lane in about
// two seconds.
void add_motion(engine::SceneObject& o, const std::string& motion) {
    if (motion == "none") return;
    auto& c = o.add_component<obstacles_Controller>();
    if (motion == "spin") {
        c.Rotate = true;
        c.RotateAround_Z = true;
        c.Speed_Rotation = 600.0f;
        c.smooth = 5.0f;
    } else if (motion == "swing") {
        c.Rotate = true;
        c.RotateAround_Y = true;
        c.ClampRotation = true;
        c.tiltAngle = 45.0f;
        c.Speed_Rotation = 600.0f;
        c.smooth = 5.0f;
    } else if (motion == "slide") {
        c.Move = true;
        c.MoveOn_X = true;
        c.Distance_To_Move = 2.5f;
        c.moveSpeed = 3.0f;
    } else if (motion == "bob") {
        c.Move = true;
        c.MoveOn_Y = true;
        c.Distance_To_Move = 1.2f;
        c.moveSpeed = 2.0f;
    }
}
} // namespace

engine::Template make_scenery_template(const LevelData& level) {
    return engine::Template(
        "Level_" + level.info.level_name, [level](engine::Scene& scene) -> engine::SceneObject& {
            engine::SceneObject& root = scene.create_object("Level_" + level.info.level_name);
            using engine::PrimitiveShape;
            // The floor runs all the way back to the backstop: far behind the last step back of a
            // long timed match and the play view behind it.
            add_prop(scene, &root,
                     {"Ground",
                      PrimitiveShape::box,
                      {0, -0.05f, (kFrontZ + kGroundFarZ) / 2},
                      {0, 0, 0},
                      {2 * kHalfWidth, 0.1f, kGroundFarZ - kFrontZ},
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
                      {-kHalfWidth, kWallHeight / 2, (kWallFrontZ + kBackZ) / 2},
                      {0, 0, 0},
                      {0.5f, kWallHeight, kBackZ - kWallFrontZ},
                      level.walls});
            add_prop(scene, &root,
                     {"Wall_Right",
                      PrimitiveShape::box,
                      {kHalfWidth, kWallHeight / 2, (kWallFrontZ + kBackZ) / 2},
                      {0, 0, 0},
                      {0.5f, kWallHeight, kBackZ - kWallFrontZ},
                      level.walls});
            // Every flat aim, even one swiped backwards or sideways, ends on a collider of the aiming layer.
            const float behind_length = kWallFrontZ - kFrontZ;
            const float behind_centre = (kWallFrontZ + kFrontZ) / 2;
            add_backstop(scene, root, "Backstop", {0, kWallHeight / 2, kFrontZ},
                         {2 * kHalfWidth, kWallHeight, 0.5f});
            add_backstop(scene, root, "Backstop_Left", {-kHalfWidth, kWallHeight / 2, behind_centre},
                         {0.5f, kWallHeight, behind_length});
            add_backstop(scene, root, "Backstop_Right", {kHalfWidth, kWallHeight / 2, behind_centre},
                         {0.5f, kWallHeight, behind_length});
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
        // The target's origin stays at the foot of its stand, level with the players, so an
        // opponent aiming at its position casts its aiming ray flat along the ground; the volume
        // and its look sit on top of the stand. The stand is the target's child, so a moving
        // target carries the stand the flat aim stops on.
        engine::SceneObject& target = scene.create_object("Target", &root);
        target.transform().set_local_position(t.position);
        auto& volume = target.add_component<engine::SphereCollider>();
        volume.set_trigger(true);
        volume.set_radius(t.radius);
        volume.set_center({0.0f, t.stand_height + t.radius, 0.0f});
        add_prop(scene, &target,
                 {"Target_Stand",
                  engine::PrimitiveShape::cylinder,
                  engine::Vec3(0, t.stand_height / 2, 0),
                  {0, 0, 0},
                  {0.35f, t.stand_height / 2, 0.35f},
                  t.stand_color});
        engine::SceneObject& look = scene.create_object("Target_Look", &target);
        look.transform().set_local_position({0.0f, t.stand_height + t.radius, 0.0f});
        look.transform().set_local_scale(engine::Vec3(2 * t.radius));
        look.add_component<engine::MeshRenderer>(engine::PrimitiveShape::sphere, material_for(t.color));
        // Every target carries the marker: the opponents read from it whether it moves.
        target.add_component<moveTarget>();
        if (t.motion == "slide") {
            // Back and forth across the lane without pausing. Slowly: a ball flies for about 1.2 s,
            // and in that time the target must stay within its radius of where the ball was aimed,
            // or a throw aimed straight at it could never land.
            auto& slide = target.add_component<obstacles_Controller>();
            slide.Move = true;
            slide.MoveOn_X = true;
            slide.Distance_To_Move = t.slide_distance;
            slide.moveSpeed = t.slide_speed;
        }

        engine::SceneObject& obstacles = scene.create_object("Obstacles", &root);
        for (const ObstacleData& o : sub.obstacles) {
            engine::SceneObject& piece = add_prop(scene, &obstacles, o.prop);
            add_motion(piece, o.motion);
            // Solid pieces shake when a ball hits them.
            if (o.prop.solid) piece.add_component<anim_Obs>();
        }
        return root;
    });
}

CameraRoom camera_room() {
    constexpr float kLens = 0.6f; // the walls are 0.5 thick: the near plane stays clear of them
    return {{-kHalfWidth + kLens, 0.4f, kFrontZ + kLens},
            {kHalfWidth - kLens, kWallHeight - kLens, kBackZ - kLens}};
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
