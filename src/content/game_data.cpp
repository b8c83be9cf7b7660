// Parsing and checking the designer files; every problem names its file, its entry and what is wrong.
//
// Sections: shared pieces (props, paints), scene, levels, character, outfits and balls,
// identities, animation, the whole folder.
#include "content/game_data.h"

#include <cmath>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "content/data_entry.h"
#include "content/data_error.h"
#include "content/data_ranges.h"
#include "content/shop_data.h"

namespace content {

namespace {

// ---- shared pieces ----

PropData read_prop(const DataEntry& e) {
    // Serves level decorations, obstacles and outfit parts alike. The readers ending in _or carry
    // a fallback, so an entry may leave out rotation (none), scale (1 on each axis) and solid
    // (true).
    PropData p;
    p.name = e.text("name");
    p.shape = e.shape("shape");
    p.position = e.vec3("position", ranges::position);
    p.rotation = e.vec3_or("rotation", engine::Vec3(0.0f), ranges::rotation);
    p.scale = e.vec3_or("scale", engine::Vec3(1.0f), ranges::scale);
    p.color = e.color("color");
    p.solid = e.flag_or("solid", true);
    return p;
}

// The ball set below holds all of these and five more. Being sorted sets, they also fix the order
// in which an error message lists the names.
const std::set<std::string> kFlagPatterns = {"bands_vertical", "bands_horizontal", "cross", "disc",
                                             "diagonal"};
const std::set<std::string> kBallPatterns = {
    "solid",          "stripes",          "dots",  "halves", "rings",
    "bands_vertical", "bands_horizontal", "cross", "disc",   "diagonal"};

// The caller passes the set of allowed names, so one reader serves both kinds of picture:
// "stripes" passes for a ball and fails for a flag.
PaintData read_paint(const DataEntry& e, const std::set<std::string>& patterns) {
    PaintData p;
    p.pattern = e.text("pattern");
    if (!patterns.contains(p.pattern)) {
        // A comma goes in only once something is there, so a wrong flag pattern is answered with
        // "bands_horizontal, bands_vertical, cross, diagonal, disc".
        std::string known;
        for (const auto& name : patterns)
            known += (known.empty() ? "" : ", ") + name;
        e.fail_field("pattern", "\"" + p.pattern + "\" is not a pattern (" + known + ")");
    }
    // The count asked for depends on the pattern, which is why the pattern is read and checked
    // first: one colour for "solid", two for the rest.
    p.colors = e.colors("colors", p.pattern == "solid" ? 1 : 2);
    return p;
}

// Ids are positions in their list: the shop and the save files address items by them.
template <class T>
void check_ids_in_order(const std::vector<DataEntry>& entries, const std::vector<T>& items) {
    // The two lists run in parallel, items[i] having been parsed from entries[i], which lets the
    // error point at the right entry. Ids 0, 1, 3 fail at index 2 with "is 3" and "expected 2"; a
    // repeated id such as 0, 1, 1 fails there too.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id != static_cast<int>(i))
            entries[i].fail_field("id", "is " + std::to_string(items[i].id) +
                                            ", ids must run 0, 1, 2... in order (expected " +
                                            std::to_string(i) + ")");
}

VirtualCameraData read_view(const DataEntry& e) {
    // Only the follow offset has no fallback. A view that gives nothing else has no look-at offset
    // or rotation, no damping and a 60 degree field of view.
    VirtualCameraData v;
    v.follow_offset = e.vec3("follow_offset", ranges::position);
    v.look_at_offset = e.vec3_or("look_at_offset", engine::Vec3(0.0f), ranges::position);
    v.rotation = e.vec3_or("rotation", engine::Vec3(0.0f), ranges::rotation);
    v.offset_follows_target = e.flag_or("offset_follows_target", false);
    v.damping = e.number_or("damping", 0.0f, ranges::damping);
    v.field_of_view = e.number_or("field_of_view", 60.0f, ranges::field_of_view);
    return v;
}

} // namespace

// ---- scene ----

SceneData parse_scene(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    SceneData s;
    const auto spawns = root.list("spawn_positions");
    // The count is compared for equality rather than passed to list() as a minimum, so a fourth
    // position is refused just as a missing one is.
    if (spawns.size() != 3)
        root.fail_field("spawn_positions", "has " + std::to_string(spawns.size()) +
                                               " positions, the game spawns exactly three players");
    for (const DataEntry& spawn : spawns)
        s.spawn_positions.push_back(spawn.as_vec3(ranges::position));

    const DataEntry camera = root.at("camera");
    s.camera_position = camera.vec3("position", ranges::position);
    s.camera_rotation = camera.vec3_or("rotation", engine::Vec3(0.0f), ranges::rotation);
    s.camera_field_of_view = camera.number_or("field_of_view", 60.0f, ranges::field_of_view);
    s.blend_time = camera.number_or("blend_time", 0.5f, ranges::blend_time);
    s.game = read_view(camera.at("game"));
    s.win = read_view(camera.at("win"));
    s.shop_character = read_view(camera.at("shop_character"));
    s.shop_ball = read_view(camera.at("shop_ball"));

    const DataEntry light = root.at("light");
    s.light_rotation = light.vec3("rotation", ranges::rotation);
    s.light_color = light.color("color");

    const DataEntry sky = root.at("sky");
    // Filled by position, so the order top, horizon, bottom has to match the fields of the
    // gradient.
    s.sky = {sky.color("top"), sky.color("horizon"), sky.color("bottom")};

    const DataEntry ambience = root.at("ambience");
    s.ambience_volume = ambience.number("volume", ranges::volume);
    // At least one note is required, because make_game_assets builds the ambience clip from this
    // list.
    for (const DataEntry& note : ambience.list("notes", 1))
        s.ambience_notes.push_back(note.as_integer(ranges::note));

    s.match_seconds = root.number("match_seconds", ranges::match_seconds);
    s.sub_level_marks = root.integer("sub_level_marks", ranges::sub_level_marks);

    std::set<std::string> tags;
    for (const DataEntry& e : root.list("effect_pools")) {
        // Parts in braces are evaluated left to right, so a pool with several problems reports its
        // tag before its size and its colour last.
        PoolData p{e.text("tag"), e.integer("size", ranges::pool_size), e.color("color")};
        // insert() returns false in second when the tag is already in the set, so the error lands
        // on the later of two pools that share one.
        if (!tags.insert(p.tag).second)
            e.fail_field("tag", "\"" + p.tag + "\" is already the tag of another pool");
        s.pools.push_back(p);
    }
    s.fade_color = root.color("fade_color");
    // Five entries cover score counts 0 to 4, as the position of a message is the count it
    // answers.
    for (const DataEntry& m : root.list("motivation", 5))
        s.motivation.push_back({m.text("text"), m.color("color")});
    return s;
}

// ---- levels ----

namespace {

// "none" is listed so that an obstacle without a motion field, which reads as "none", passes the
// check in parse_levels.
const std::set<std::string> kObstacleMotions = {"spin", "slide", "swing", "bob", "none"};

// A level is only a level once it moves: a target that slides, and pieces that spin, swing and
// slide somewhere among its sub-levels.
void check_level_moves(const DataEntry& e, const LevelData& level) {
    // Both results gather over the whole level, so the needed motions may be spread across
    // different sub-levels. "bob" and "none" also land in the set, but nothing below asks for
    // them.
    bool moving_target = false;
    std::set<std::string> motions;
    for (const SubLevelData& sub : level.sub_levels) {
        // parse_levels has already limited a target's motion to slide or none, so anything other
        // than "none" here is a slide.
        moving_target = moving_target || sub.target.motion != "none";
        for (const ObstacleData& o : sub.obstacles)
            motions.insert(o.motion);
    }
    if (!moving_target) e.fail_field("sub_levels", "no sub-level has a moving target (motion slide)");
    // Only the first gap is reported, in this order: a level whose obstacles all spin fails on
    // "swing", and "slide" is not mentioned until that is mended.
    for (const char* needed : {"spin", "swing", "slide"})
        if (!motions.contains(needed))
            e.fail_field("sub_levels", std::string("no obstacle of the level has the motion ") + needed);
}

} // namespace

std::vector<LevelData> parse_levels(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    std::vector<LevelData> levels;
    for (const DataEntry& e : root.list("levels", 1)) {
        LevelData level;
        level.info.level_name = e.text("level_name");
        level.info.level_id = e.integer("level_id", ranges::level_id);
        // The whole object may be left out, and then the flags keep the values level_Object starts
        // with. Once it is there, each flag it lacks is set to false.
        if (e.has("motions")) {
            const DataEntry m = e.at("motions");
            level.info.InPlaceSpine = m.flag_or("InPlaceSpine", false);
            level.info.MoveRightLeft = m.flag_or("MoveRightLeft", false);
            level.info.MoveUpDown = m.flag_or("MoveUpDown", false);
            level.info.RotateAround = m.flag_or("RotateAround", false);
            level.info.cubicmovement = m.flag_or("cubicmovement", false);
        }
        level.ground = e.color("ground");
        level.walls = e.color("walls");
        for (const DataEntry& d : e.list("decorations"))
            level.decorations.push_back(read_prop(d));

        const auto subs = e.list("sub_levels");
        // The count is checked before any sub-level is parsed, so a level that is too short
        // reports that rather than a problem inside one of its entries.
        if (subs.size() < 4)
            e.fail_field("sub_levels",
                         "has " + std::to_string(subs.size()) + " sub-levels, a level needs at least 4");
        for (const DataEntry& s : subs) {
            SubLevelData sub;
            sub.name = s.text("name");
            const DataEntry t = s.at("target");
            sub.target.position = t.vec3("position", ranges::position);
            sub.target.stand_height = t.number("stand_height", ranges::stand_height);
            sub.target.radius = t.number("radius", ranges::target_radius);
            sub.target.color = t.color("color");
            sub.target.stand_color = t.color("stand_color");
            sub.target.motion = t.text_or("motion", "none");
            if (sub.target.motion != "none" && sub.target.motion != "slide")
                t.fail_field("motion",
                             "is \"" + sub.target.motion + "\", a target's motion is slide or none");
            // Distance and speed are read whatever the motion is, so a value out of range is
            // refused even on a target that stands still.
            sub.target.slide_distance = t.number_or("slide_distance", 2.0f, ranges::slide_distance);
            sub.target.slide_speed = t.number_or("slide_speed", 0.6f, ranges::slide_speed);
            for (const DataEntry& o : s.list("obstacles")) {
                // One JSON object describes both halves: read_prop takes the shape and its
                // placement, and the motion sits beside them in the same entry.
                ObstacleData obstacle{read_prop(o), o.text_or("motion", "none")};
                if (!kObstacleMotions.contains(obstacle.motion))
                    o.fail_field("motion", "is \"" + obstacle.motion +
                                               "\", an obstacle's motion is spin, slide, swing, bob or none");
                sub.obstacles.push_back(std::move(obstacle));
            }
            level.sub_levels.push_back(std::move(sub));
        }
        // Judges the level as a whole, so it has to wait until the last sub-level is in. It must
        // also come before the move below, which takes the contents out of level.
        check_level_moves(e, level);
        levels.push_back(std::move(level));
    }
    return levels;
}

// ---- character ----

CharacterData parse_character(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    CharacterData c;
    c.body = root.color("body");
    c.human_marker = root.color("human_marker");
    c.human_body = root.color("human_body");

    // Three points make the shortest path, a single arc. Five make two arcs, 0-1-2 and 2-3-4,
    // which share point 2; with four, point 3 would belong to no arc.
    const auto points = root.list("path_points", 3);
    // The flight chains arcs through points 2i, 2i+1, 2i+2: an even count leaves a point over.
    if (points.size() % 2 == 0)
        root.fail_field("path_points",
                        "has " + std::to_string(points.size()) + " points, a path needs an odd number");
    for (const DataEntry& point : points)
        c.path_points.push_back(point.as_vec3(ranges::position));
    // The index of the last point: 5 points give 4. The size is cast first so that the subtraction
    // is done on signed numbers.
    c.end_point = static_cast<int>(c.path_points.size()) - 1;

    const DataEntry ball = root.at("ball");
    c.ball_radius = ball.number("radius", ranges::ball_radius);
    c.ball_mass = ball.number("mass", ranges::ball_mass);
    c.ball_speed = ball.number("speed", ranges::ball_speed);
    c.ball_spin = ball.vec3("spin", ranges::ball_spin);
    const DataEntry trail = ball.at("trail");
    c.trail_time = trail.number("time", ranges::trail_time);
    c.trail_width = trail.number("width", ranges::trail_width);
    c.trail_color = trail.color("color");
    for (const DataEntry& fx : ball.list("flight_effects", 3))
        c.flight_effects.push_back({fx.text("name"), fx.color("color"),
                                    fx.number("rate", ranges::effect_rate),
                                    fx.number("size", ranges::effect_size)});
    return c;
}

// ---- outfits and balls ----

std::vector<OutfitData> parse_outfits(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    // The minimum of two makes room for ids 0 and 1, the outfits that wear nothing.
    const auto entries = root.list("outfits", 2);
    std::vector<OutfitData> out;
    for (const DataEntry& e : entries) {
        // The parts start empty and are filled by the loop, so the two checks that follow see the
        // finished list.
        OutfitData o{e.integer("id", ranges::item_id), e.text("name"), {}};
        for (const DataEntry& p : e.list("parts"))
            o.parts.push_back(read_prop(p));
        // 0 and 1 are "wearing nothing": the default selection must not dress anyone.
        if (o.id <= 1 && !o.parts.empty())
            e.fail_field("parts", "outfits 0 and 1 wear nothing and take no parts");
        // With the check above, this ties the parts to the id in both directions: an empty list is
        // right for 0 and 1 and wrong from 2 on.
        if (o.id > 1 && o.parts.empty())
            e.fail_field("parts", "an outfit from id 2 on needs at least one part");
        out.push_back(std::move(o));
    }
    // Runs once the list is complete. The entries were only read, not moved, so they still line up
    // with the parsed outfits.
    check_ids_in_order(entries, out);
    return out;
}

std::vector<BallLookData> parse_balls(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    const auto entries = root.list("balls", 2);
    std::vector<BallLookData> out;
    // Unlike outfits, balls 0 and 1 are no special case: each ball needs a paint with a known ball
    // pattern.
    for (const DataEntry& e : entries)
        out.push_back(
            {e.integer("id", ranges::item_id), e.text("name"), read_paint(e.at("paint"), kBallPatterns)});
    check_ids_in_order(entries, out);
    return out;
}

// ---- identities ----

std::vector<IdentityData> parse_identities(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    // Two opponents play at once and each wants an identity of its own.
    const auto entries = root.list("identities", 2);
    std::vector<IdentityData> out;
    std::set<std::string> names;
    for (const DataEntry& e : entries) {
        IdentityData id{e.text("Player_name"), e.integer("Player_id", ranges::item_id),
                        read_paint(e.at("flag"), kFlagPatterns), e.color("body")};
        if (id.name.empty()) e.fail_field("Player_name", "is empty");
        // Names have to differ because make_game_assets derives from them the names of the flag
        // picture and the body material.
        if (!names.insert(id.name).second)
            e.fail_field("Player_name", "\"" + id.name + "\" is used by another identity");
        out.push_back(std::move(id));
    }
    return out;
}

// ---- animation ----

engine::AnimatorController parse_animation(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    engine::AnimatorController c;
    for (const DataEntry& s : root.list("states", 1)) {
        engine::AnimatorState st;
        st.name = s.text("name");
        st.tag = s.text_or("tag", "");
        st.length = s.number("length", ranges::state_length);
        st.loop = s.flag_or("loop", false);
        st.speed = s.number_or("speed", 1.0f, ranges::state_speed);
        st.root_motion = s.vec3_or("root_motion", engine::Vec3{0.0f}, ranges::root_motion);
        // Events are optional, and a state without the field keeps an empty list. At least one
        // state must have them all the same, as the release check at the end shows.
        if (s.has("events"))
            for (const DataEntry& ev : s.list("events"))
                st.events.push_back({ev.number("time", ranges::event_time), ev.text("function")});
        c.states.push_back(std::move(st));
    }
    for (const DataEntry& p : root.list("triggers")) {
        // The entries are bare strings, not objects, so the type is tested by hand. Without this,
        // get<std::string>() would throw the JSON library's own exception instead of a DataError
        // naming the entry.
        if (!p.json().is_string()) p.fail("should be a trigger name");
        c.triggers.push_back(p.json().get<std::string>());
    }
    for (const DataEntry& p : root.list("booleans")) {
        if (!p.json().is_string()) p.fail("should be a boolean name");
        c.booleans.push_back(p.json().get<std::string>());
    }
    for (const DataEntry& t : root.list("transitions")) {
        engine::AnimatorTransition tr;
        tr.from = t.text_or("from", "");
        tr.to = t.text("to");
        // Set only when given, so a transition without the field keeps the starting value of
        // AnimatorTransition.
        if (t.has("exit_time")) tr.exit_time = t.number("exit_time", ranges::exit_time);
        // The three tests are independent: a transition may carry no condition, one, or several,
        // and they are stored in the order trigger, when_true, when_false.
        if (t.has("trigger"))
            tr.conditions.push_back({engine::AnimatorCondition::Kind::trigger, t.text("trigger")});
        if (t.has("when_true"))
            tr.conditions.push_back({engine::AnimatorCondition::Kind::is_true, t.text("when_true")});
        if (t.has("when_false"))
            tr.conditions.push_back({engine::AnimatorCondition::Kind::is_false, t.text("when_false")});
        c.transitions.push_back(std::move(tr));
    }
    c.default_state = root.text_or("default_state", "");
    // validate() returns a list of problems, of which only the first is reported. It runs once
    // states, triggers, booleans, transitions and the default state are all filled in, and before
    // the lookups below use them.
    if (const auto problems = c.validate(); !problems.empty()) root.fail(problems.front());

    // What the players drive the character by.
    auto has = [](const std::vector<std::string>& names, const char* n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    // Names are compared letter for letter and their case is mixed, so "Win" does not stand in for
    // "win", nor "shoot" for "Shoot".
    for (const char* trigger : {"Shoot", "Restart", "win", "lose"})
        if (!has(c.triggers, trigger))
            root.fail_field("triggers", std::string("lacks the trigger \"") + trigger + "\"");
    if (!has(c.booleans, "BackWard")) root.fail_field("booleans", "lacks the boolean \"BackWard\"");
    // An empty default_state means the first state, and index 0 exists because the states list was
    // asked for at least one entry.
    const int first = c.default_state.empty() ? 0 : c.state_index(c.default_state);
    if (c.states[static_cast<size_t>(first)].tag != "idle")
        root.fail_field("states", "the first state (where a character rests) must carry the tag \"idle\"");
    // One matching event in any state is enough; which state carries it is not checked.
    bool release = false;
    for (const auto& st : c.states)
        for (const auto& ev : st.events)
            release |= ev.function == "testUniformShoot";
    if (!release) root.fail_field("states", "no state has the release event \"testUniformShoot\"");
    return c;
}

// ---- the whole folder ----

GameData load_game_data(const std::string& dir) {
    // The bare names are the same as the default file names of the parse functions, so an error
    // reads "levels.json: ..." without the folder.
    auto read = [&](const char* name) { return DataEntry::read_file(dir + "/" + name, name); };
    GameData d;
    // The first problem leaves by exception, so a caller gets either complete data or none. A
    // folder with two bad files reports the one read earlier.
    d.scene = parse_scene(read("scene.json"));
    d.levels = parse_levels(read("levels.json"));
    d.character = parse_character(read("character.json"));
    d.outfits = parse_outfits(read("outfits.json"));
    d.balls = parse_balls(read("balls.json"));
    d.identities = parse_identities(read("identities.json"));
    d.animation = parse_animation(read("animation.json"));
    // Has to come after the balls and the outfits, since the shop is parsed against both lists.
    d.shop = parse_shop(read("shop.json"), d.balls, d.outfits);
    d.ads = parse_ad_settings(read("ads.json"));
    // The human player must be told from every opponent by its colour alone.
    for (size_t i = 0; i < d.identities.size(); ++i) {
        // This check needs two files at once, so it waits here until the identities and the
        // character are both loaded.
        const engine::Color a = d.identities[i].body, b = d.character.human_body;
        // Straight-line distance between the colours, with alpha left out. A difference of 0.1 in
        // each channel gives about 0.17 and is refused; 0.12 in each gives about 0.21 and passes.
        const float apart =
            std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
        if (apart < 0.2f)
            throw DataError("identities.json", "identities[" + std::to_string(i) + "].body",
                            "is too close to the human player's colour (character.json human_body)");
    }
    return d;
}

} // namespace content
