// Characters posed from their animator: which state looks like what, and where the limbs go over time.
#include <gtest/gtest.h>

#include "platform/desktop/character_pose.h"
#include "platform/render/pose_map.h"

using namespace engine;
using namespace engine::desktop;

TEST(CharacterPose, StatesAreReadByTagThenNameFromTheGamesMap) {
    const PoseMap map = {{"idle", PoseKind::idle},          {"Throw", PoseKind::throw_ball},
                         {"backward", PoseKind::walk_back}, {"win", PoseKind::win},
                         {"lose", PoseKind::win},           {"LOSE", PoseKind::lose}}; // the later word wins
    struct Case {
        const char* name;
        const char* tag;
        PoseKind kind;
    } cases[] = {
        {"Idle", "idle", PoseKind::idle},
        {"throw", "", PoseKind::throw_ball},         // by name, case aside
        {"Anything", "THROW", PoseKind::throw_ball}, // by tag
        {"Throw", "idle", PoseKind::idle},           // the tag wins over the name
        {"Walk_Backward", "backward", PoseKind::walk_back},
        {"Win", "", PoseKind::win},
        {"Lose", "lose", PoseKind::lose},
        {"Throwing", "", PoseKind::idle}, // whole words only
        {"T-Pose", "", PoseKind::idle},
        {"", "", PoseKind::idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.tag);
        EXPECT_EQ(map.of(c.name, c.tag), c.kind);
    }
    EXPECT_EQ(PoseMap{}.of("Throw", "throw"), PoseKind::idle)
        << "an engine without the game's map knows no pose";
}

// The throw reads as one: the hand goes back behind the shoulder, comes over the top and is
// in front and above the shoulder when the release event fires, then follows through low.
TEST(CharacterPose, ThrowingHandWindsBackThenReleasesInFrontAtTheEvent) {
    PoseInput p;
    p.kind = PoseKind::throw_ball;
    p.release = 0.6f;
    p.time = 0.0f;
    const Vec3 rest = throwing_hand(p);
    p.time = p.release - 0.2f;
    const Vec3 wound = throwing_hand(p);
    p.time = p.release;
    const Vec3 release = throwing_hand(p);
    p.time = 1.0f;
    const Vec3 after = throwing_hand(p);

    EXPECT_LT(rest.y, 1.0f) << "hangs by the hip at the start";
    EXPECT_LT(wound.z, -0.2f) << "behind the body at the end of the wind-up";
    EXPECT_GT(wound.y, 1.5f);
    EXPECT_GT(release.z, 0.4f) << "ahead of the body at the release";
    EXPECT_GT(release.y, 1.4f) << "and at shoulder height or above";
    EXPECT_LT(after.y, release.y) << "follows through downwards";
    EXPECT_GT(after.z, 0.0f);
}

TEST(CharacterPose, FigureIsMadeOfPartsPlacedOnItsObject) {
    const Mat4 moved = trs({5.0f, 0.0f, 2.0f}, quat::identity, Vec3{1.0f});
    struct Case {
        PoseKind kind;
        float time;
    } cases[] = {
        {PoseKind::idle, 0.3f}, {PoseKind::walk_back, 0.1f}, {PoseKind::win, 0.25f}, {PoseKind::lose, 1.0f}};
    float idle_head = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::vector<BodyPart> parts;
        PoseInput p;
        p.kind = c.kind;
        p.time = c.time;
        pose_character(p, moved, colors::red, parts);
        ASSERT_GE(parts.size(), 6u) << "legs, body, head and arms at least";
        // The head is the first sphere.
        const auto head = std::find_if(parts.begin(), parts.end(),
                                       [](const BodyPart& b) { return b.shape == PrimitiveShape::sphere; });
        ASSERT_NE(head, parts.end());
        const Vec3 at = Vec3{head->model[3]};
        EXPECT_NEAR(at.x, 5.0f, 0.3f) << "drawn where its object stands";
        if (c.kind == PoseKind::idle) idle_head = at.y;
        if (c.kind == PoseKind::win) {
            EXPECT_GT(at.y, idle_head + 0.2f) << "a jump lifts the figure";
        }
        if (c.kind == PoseKind::lose) {
            EXPECT_LT(at.y, idle_head - 0.1f) << "slumped";
            EXPECT_GT(at.z, 2.2f) << "bent forward";
        }
    }
}

TEST(CharacterPose, WalkingBackAlternatesTheLegs) {
    PoseInput p;
    p.kind = PoseKind::walk_back;
    std::vector<BodyPart> first, second;
    p.time = 0.125f; // a quarter of a step cycle: one leg forward
    pose_character(p, Mat4{1.0f}, colors::white, first);
    p.time = 0.375f; // three quarters: the other one
    pose_character(p, Mat4{1.0f}, colors::white, second);
    // Parts 0 and 1 are the legs; their feet swing the other way half a cycle later.
    const auto foot_z = [](const BodyPart& leg) { return (leg.model * Vec4{0.0f, -1.0f, 0.0f, 1.0f}).z; };
    EXPECT_GT(foot_z(first[0]) * foot_z(second[0]), -1.0f);
    EXPECT_LT(foot_z(first[0]) * foot_z(second[0]), 0.0f) << "left foot changes side";
    EXPECT_LT(foot_z(first[0]) * foot_z(first[1]), 0.0f) << "the two feet are on opposite sides";
}

// What the figure wears moves as the part it sits on: the head frame carries the head's centre and
// the tip of the nose from the figure standing still (idle, between two breaths) to where the pose
// puts them, and the chest frame carries the torso's centre, in every pose and all through it.
TEST(CharacterPose, WornPiecesFollowTheHeadAndTheChest) {
    const auto parts_of = [](const PoseInput& p) {
        std::vector<BodyPart> parts;
        pose_character(p, Mat4{1.0f}, colors::red, parts);
        return parts;
    };
    // In the order the figure is made: two legs, the torso, the head, the nose.
    const std::vector<BodyPart> still =
        parts_of(PoseInput{.kind = PoseKind::idle, .time = 0.0f, .clock = 0.0});
    const auto centre = [](const BodyPart& b) { return Vec3{b.model[3]}; };
    for (PoseKind kind :
         {PoseKind::idle, PoseKind::throw_ball, PoseKind::walk_back, PoseKind::win, PoseKind::lose})
        for (float t : {0.0f, 0.3f, 0.55f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "pose " << static_cast<int>(kind) << " at " << t);
            const PoseInput p{.kind = kind, .time = t, .clock = 1.7};
            const std::vector<BodyPart> posed = parts_of(p);
            const PoseFrames frames = pose_frames(p);
            const auto moved = [](const Mat4& m, Vec3 v) { return Vec3{m * Vec4{v, 1.0f}}; };
            for (size_t i : {size_t{3}, size_t{4}})
                EXPECT_LT(glm::length(moved(frames.head, centre(still[i])) - centre(posed[i])), 1e-4f)
                    << "part " << i;
            EXPECT_LT(glm::length(moved(frames.chest, centre(still[2])) - centre(posed[2])), 1e-4f)
                << "the torso";
        }
}
