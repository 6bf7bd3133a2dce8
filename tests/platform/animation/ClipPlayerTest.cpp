/*
 * Clips are checked at three levels: reading them from JSON, sampling their keys at a given time,
 * and playing them on scene objects. The playback tests share a gate with a child door, where Play
 * sets the first pose and each engine frame then moves time on by a quarter second. Expected poses
 * are worked out from the keys by linear interpolation.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/animation/ClipPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

using namespace nk;

namespace {

// A clip that does not read fails the test with the parser's message, but the function still
// returns, so later checks then run on whatever was filled in.
AnimationClip ClipFrom(const char* json) {
    AnimationClip clip;
    std::string error;
    EXPECT_TRUE(AnimationClip::FromJson(Json::parse(json), clip, error)) << error;
    return clip;
}

// A gate whose door rises 3 units and turns a quarter over one second.
constexpr const char* kOpen = R"({"name": "Open", "tracks": [
    {"path": "Door", "position": [[0, [0, 0, 0]], [1, [0, 3, 0]]],
                     "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]})";
// This track names no path, so it moves the object that carries the player.
constexpr const char* kSpin = R"({"name": "Spin", "loop": true, "tracks": [
    {"rotation": [[0, [0, 0, 0]], [2, [0, 360, 0]]], "scale": [[0, [1, 1, 1]], [2, [3, 3, 3]]]}]})";

class ClipPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gate = engine.scene().CreateObject("Gate");
        // The door has to be a child of the gate, because the path "Door" in the opening clip is
        // looked up from the player's object.
        door = &engine.scene().CreateObject("Door", &gate->transform())->transform();
        player = gate->AddComponent<ClipPlayer>();
        // The order matters: Play without a name takes the first clip, which has to be the opening
        // one.
        player->clips = {ClipFrom(kOpen), ClipFrom(kSpin)};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.25f);
    }

    Engine engine;
    GameObject* gate = nullptr;
    Transform* door = nullptr;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, InterpolatesKeysOnAChildAndStopsOnTheLastPose) {
    // Moving the door away from the first key makes the pose set by Play visible before any frame
    // runs.
    door->SetLocalPosition({5, 5, 5});
    ASSERT_TRUE(player->Play());  // the first clip is the default
    EXPECT_EQ(door->localPosition(), Vec3::Zero()) << "posed at once";
    // Two frames are 0.5 s of a one-second clip: 3 units give 1.5 and 90 degrees give 45.
    Frames(2);
    EXPECT_NEAR(door->localPosition().y, 1.5f, 1e-5f);
    EXPECT_NEAR(door->localEulerAngles().y, 45, 1e-3f);
    EXPECT_TRUE(player->isPlaying());
    // This brings the time to exactly 1 s. The clip does not loop, so it takes the last pose and
    // stops.
    Frames(2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(door->localPosition().y, 3, 1e-5f);
    door->SetLocalPosition({0, 7, 0});
    Frames(2);
    EXPECT_EQ(door->localPosition(), (Vec3{0, 7, 0})) << "a stopped clip leaves the object alone";
    EXPECT_EQ(gate->transform().localPosition(), Vec3::Zero()) << "only the track's path moves";
}

TEST_F(ClipPlayerTest, LoopingClipsWrapAndEulerKeysTurnPastAFullCircle) {
    ASSERT_TRUE(player->Play("Spin"));
    // At 0.75 s of 2 the fraction is 0.375, so the angle is 360 * 0.375 = 135 and the scale is 1 +
    // 2 * 0.375 = 1.75. The angles themselves are interpolated: 0 and 360 degrees are the same
    // orientation, so blending the orientations would not turn at all.
    Frames(3);  // 0.75 s of 2
    EXPECT_NEAR(gate->transform().localEulerAngles().y, 135, 1e-3f);
    EXPECT_NEAR(gate->transform().localScale().x, 1.75f, 1e-5f);
    Frames(6);  // 2.25 s: wrapped into the second turn
    EXPECT_TRUE(player->isPlaying());
    // Nine frames make 2.25 s, and taking off one length of 2 s leaves 0.25 s, an eighth of the
    // turn.
    EXPECT_NEAR(player->time(), 0.25f, 1e-5f);
    EXPECT_NEAR(gate->transform().localEulerAngles().y, 45, 1e-3f);
}

TEST_F(ClipPlayerTest, PlaysAutomaticallyOnActivationWhenAsked) {
    GameObject* prop = engine.scene().CreateObject("Prop");
    // The object is switched off while it is set up, so the clips and the flag are in place when
    // activation reads them. No frame is needed before it plays.
    prop->SetActive(false);
    ClipPlayer* p = prop->AddComponent<ClipPlayer>();
    p->clips = {ClipFrom(kSpin)};
    p->playAutomatically = true;
    prop->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->currentClip(), "Spin");
}

TEST_F(ClipPlayerTest, UnknownClipsAreRefused) {
    LogCapture log;
    // A wrong name does not fall back to the first clip: the call returns false, nothing plays and
    // the name is logged.
    EXPECT_FALSE(player->Play("Close"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(log.Contains("'Close'"));
}

TEST(ClipKeysTest, SamplesBetweenTheKeysAroundTheTimeAndHoldsOutside) {
    std::vector<ClipKey> keys = {{1, {0, 0, 0}}, {2, {10, 0, 0}}, {4, {10, 20, 0}}};
    struct Case {
        float time;
        Vec3 value;
    };
    // The keys are unevenly spaced, so the fraction has to come from the two neighbours. Time 3 is
    // halfway from 2 to 4 and gives y = 10. Times before the first key or after the last take that
    // key's value.
    const Case cases[] = {{0, {0, 0, 0}},   {1, {0, 0, 0}},   {1.5f, {5, 0, 0}}, {2, {10, 0, 0}},
                          {3, {10, 10, 0}}, {4, {10, 20, 0}}, {9, {10, 20, 0}}};
    for (const Case& k : cases) {
        Vec3 v = SampleKeys(keys, k.time);
        EXPECT_NEAR(Vec3::Distance(v, k.value), 0, 1e-5f) << "at " << k.time;
    }
}

TEST(ClipKeysTest, ClipListsRejectBadKeys) {
    struct Case {
        const char* json;
        const char* complaint;
    };
    // In order: time running backwards from 1 to 0.5, a value with two numbers where three are
    // needed, a clip without a name, and a list where an object is expected.
    const Case cases[] = {
        {R"({"clips": [{"name": "A", "tracks": [{"position": [[1, [0, 0, 0]], [0.5, [1, 1, 1]]]}]}]})",
         "increasing time"},
        {R"({"clips": [{"name": "A", "tracks": [{"scale": [[0, [1, 1]]]}]}]})",
         "[time, [x, y, z]]"},
        {R"({"clips": [{"tracks": []}]})", "needs a \"name\""},
        {R"([])", "expects {\"clips\""},
    };
    for (const Case& k : cases) {
        // A capture per case keeps the message of one from satisfying the check of the next.
        LogCapture log;
        std::vector<AnimationClip> clips;
        EXPECT_FALSE(AnimationClip::ParseList(k.json, clips, "gate_clips")) << k.json;
        EXPECT_TRUE(log.Contains(k.complaint)) << k.json;
    }
    std::vector<AnimationClip> clips;
    ASSERT_TRUE(
        AnimationClip::ParseList(std::string("{\"clips\": [") + kOpen + "," + kSpin + "]}", clips));
    ASSERT_EQ(clips.size(), 2u);
    // A clip's length is the time of its last key, 1 s for the door and 2 s for the spin.
    EXPECT_FLOAT_EQ(clips[0].length(), 1);
    EXPECT_FLOAT_EQ(clips[1].length(), 2);
    EXPECT_TRUE(clips[1].loop);
}

}  // namespace
