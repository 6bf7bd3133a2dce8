/*
 * Checks that a JSON template can fill in animation components, including a reference to a
 * controller asset, and that copying the resulting object keeps those values. The set-up registers
 * the component types and a resolver for the asset, and adds the template last. The test then
 * instantiates it, plays half a second and clones it.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationComponents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;

namespace {

// The clip lifts Door from y = 0 to y = 3 in one second. Its path names the child below the object
// that carries the player.
constexpr const char* kGate = R"({
  "name": "Gate",
  "components": [
    {"type": "Animator", "fields": {"controller": {"asset": "GateController"}, "speed": 1.5}},
    {"type": "ClipPlayer", "fields": {"playAutomatically": true, "clips": [
      {"name": "Open", "tracks": [{"path": "Door", "position": [[0, [0, 0, 0]], [1, [0, 3, 0]]]}]}
    ]}}],
  "children": [{"name": "Door"}]
})";

class AnimationTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimationComponents();
        controller = AnimatorController::Parse(
            R"({"states": [{"name": "Closed"}, {"name": "Opening"}]})", "GateController");
        // The lambda captures the fixture, so TearDown has to remove the resolver before the
        // fixture is gone.
        AssetResolvers::Register<AnimatorController>([this](const std::string& key, std::string&) {
            return key == "GateController" ? controller : nullptr;
        });
        ASSERT_TRUE(library.Add("Gate", kGate));
    }
    void TearDown() override { AssetResolvers::ResetForTests(); }

    Engine engine;
    TemplateLibrary library;
    std::shared_ptr<const AnimatorController> controller;
};

TEST_F(AnimationTemplateTest, TemplatesSetControllersAndClipsAndCopiesKeepThem) {
    GameObject* gate = library.Instantiate("Gate");
    ASSERT_NE(gate, nullptr);
    Animator* animator = gate->GetComponent<Animator>();
    ClipPlayer* clips = gate->GetComponent<ClipPlayer>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(animator->controller.get(), controller.get());
    EXPECT_FLOAT_EQ(animator->speed, 1.5f);
    EXPECT_TRUE(clips->isPlaying()) << "fields are set before the object activates";

    engine.Frame(0.25f);
    engine.Frame(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Closed");
    // Two frames of 0.25 s reach the middle of the clip: half of 3 is 1.5. The Animator's speed of
    // 1.5 has no part in it.
    EXPECT_NEAR(gate->transform().Find("Door")->localPosition().y, 1.5f, 1e-5f);

    GameObject* copy = Instantiate(*gate);
    ASSERT_NE(copy, nullptr);
    // The copy points to the same controller object, not to a second one with equal content.
    EXPECT_EQ(copy->GetComponent<Animator>()->controller.get(), controller.get());
    ClipPlayer* copiedClips = copy->GetComponent<ClipPlayer>();
    ASSERT_EQ(copiedClips->clips.size(), 1u);
    EXPECT_EQ(copiedClips->clips[0].tracks[0].path, "Door");
    EXPECT_EQ(copiedClips->clips[0].tracks[0].position.size(), 2u);
    EXPECT_TRUE(copiedClips->isPlaying());
}

}  // namespace
