// The designer data of the game as read from assets/*.json, checked once, then trusted by the builders.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/ad_settings.h"
#include "flow/level_Object.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace content {

// A primitive piece of scenery, obstacle or outfit.
struct PropData {
    std::string name;
    engine::PrimitiveShape shape = engine::PrimitiveShape::box;
    engine::Vec3 position{0.0f};
    engine::Vec3 rotation{0.0f}; // euler degrees
    engine::Vec3 scale{1.0f};
    engine::Color color = engine::colors::white;
    bool solid = true; // gets a collider on the level layer (the aiming ray stops on it)
};

struct ObstacleData {
    PropData prop;
    std::string motion; // how the hazards will move it: "spin", "slide", "swing", "bob" or "none"
};

struct TargetData {
    engine::Vec3 position{0.0f}; // foot of the stand
    float stand_height = 1.5f;
    float radius = 0.8f;
    engine::Color color = engine::colors::red;
    engine::Color stand_color = engine::colors::white;
    std::string motion = "none";
    // A sliding target's reach either side of its position and its speed (units, units/s).
    float slide_distance = 2.0f;
    float slide_speed = 0.6f;
};

struct SubLevelData {
    std::string name;
    TargetData target;
    std::vector<ObstacleData> obstacles;
};

struct LevelData {
    level_Object info;
    engine::Color ground = engine::colors::green;
    engine::Color walls = engine::colors::white;
    std::vector<PropData> decorations;
    std::vector<SubLevelData> sub_levels; // at least four
};

struct PaintData {
    std::string pattern; // flags: bands_vertical, bands_horizontal, cross, disc, diagonal; balls add stripes,
                         // dots, halves, rings
    std::vector<engine::Color> colors;
};

struct IdentityData {
    std::string name;
    int id = 0;
    PaintData flag;
    engine::Color body = engine::colors::white;
};

struct OutfitData {
    int id = 0;
    std::string name;
    std::vector<PropData> parts; // ids 0 and 1 wear nothing
};

struct BallLookData {
    int id = 0;
    std::string name;
    PaintData paint;
};

struct EffectData {
    std::string name;
    engine::Color color = engine::colors::white;
    float rate = 20.0f;
    float size = 0.15f;
};

struct CharacterData {
    engine::Color body = engine::colors::white;
    engine::Color human_marker = engine::colors::yellow;
    engine::Color human_body = engine::colors::white; // no identity may wear a colour close to it
    std::vector<engine::Vec3> path_points;            // an odd number, the last one is the end marker
    int end_point = 0;
    float ball_radius = 0.18f;
    float ball_mass = 0.4f;
    float ball_speed = 12.0f;
    engine::Vec3 ball_spin{0.0f};
    float trail_time = 0.4f;
    float trail_width = 0.25f;
    engine::Color trail_color = engine::colors::white;
    std::vector<EffectData> flight_effects; // at least three
};

struct VirtualCameraData {
    engine::Vec3 follow_offset{0.0f, 2.0f, -5.0f};
    engine::Vec3 look_at_offset{0.0f};
    engine::Vec3 rotation{0.0f}; // euler degrees, kept while nothing is looked at
    bool offset_follows_target = false;
    float damping = 0.0f;
    float field_of_view = 60.0f;
};

struct PoolData {
    std::string tag;
    int size = 1;
    engine::Color color = engine::colors::white;
};

// One message of the motivational panel and its background.
struct MotivationData {
    std::string text;
    engine::Color color = engine::colors::white;
};

struct SceneData {
    std::vector<engine::Vec3> spawn_positions; // exactly three, player-id order
    engine::Vec3 camera_position{0.0f};
    engine::Vec3 camera_rotation{0.0f};
    float camera_field_of_view = 60.0f;
    float blend_time = 0.5f;
    VirtualCameraData game, win, shop_character, shop_ball;
    engine::Vec3 light_rotation{50.0f, -30.0f, 0.0f};
    engine::Color light_color = engine::colors::white;
    engine::SkyGradient sky;
    float ambience_volume = 0.3f;
    std::vector<int> ambience_notes; // midi numbers of the ambient loop
    int sub_level_marks = 3;
    float match_seconds = 30.0f; // length of a match against the clock
    std::vector<PoolData> pools;
    engine::Color fade_color = engine::colors::black;
    std::vector<MotivationData> motivation; // entry i for a score count of i; at least five
};

struct ShopItemData {
    int Item_Id = 0; // catalogue position + 1; the ball look or outfit of that id
    int Price = 0;   // printed on the item's button
};

struct ShopData {
    float deadZone = 0.2f; // fraction of the screen width
    float speed = 1200.0f; // canvas units per second
    std::vector<ShopItemData> balls;
    std::vector<ShopItemData> outfits;
};

struct GameData {
    SceneData scene;
    std::vector<LevelData> levels;
    CharacterData character;
    std::vector<OutfitData> outfits; // ids 0..n-1 in order
    std::vector<BallLookData> balls; // ids 0..n-1 in order
    std::vector<IdentityData> identities;
    engine::AnimatorController animation;
    ShopData shop;
    AdSettings ads; // the shipped defaults; the data folder may override them
};

// Each reads the named file's JSON and throws DataError on the first problem found.
SceneData parse_scene(const nlohmann::json& j, const std::string& file = "scene.json");
std::vector<LevelData> parse_levels(const nlohmann::json& j, const std::string& file = "levels.json");
CharacterData parse_character(const nlohmann::json& j, const std::string& file = "character.json");
std::vector<OutfitData> parse_outfits(const nlohmann::json& j, const std::string& file = "outfits.json");
std::vector<BallLookData> parse_balls(const nlohmann::json& j, const std::string& file = "balls.json");
std::vector<IdentityData> parse_identities(const nlohmann::json& j,
                                           const std::string& file = "identities.json");
engine::AnimatorController parse_animation(const nlohmann::json& j,
                                           const std::string& file = "animation.json");

// Every file of the folder (content::assets_dir() by default).
GameData load_game_data(const std::string& dir);

} // namespace content
