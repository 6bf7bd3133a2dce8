/*
 * A hundred objects with an animator and a playing clip are stepped until they have settled, then
 * stepped on while heap allocations are counted, and the count must not move. A behaviour changes
 * the parameters on every update, so the measured steps include transitions, trigger use and enter
 * hooks. The test calls AnimatorSystem::Step itself, so the rest of an engine frame stays out of
 * the count.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorSystem.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "support/AllocationCounter.h"

using namespace nk;

namespace {

// Flips "isRun" every frame so the animator keeps switching between two states.
struct Pacer : StateBehaviour {
    // Shared by all instances, so it adds up the entries of every animator in the test.
    static inline int enters = 0;
    void OnStateEnter(Animator&) override { ++enters; }
    void OnStateUpdate(Animator& a) override {
        // Changing the flag during one update makes the transition hold on the next step. Idle
        // sets it to true, which leads to Move, and Move sets it to false, which leads back.
        a.SetBool("isRun", !a.GetBool("isRun"));
        a.SetTrigger("tick");  // never consumed by Move, consumed by Idle
    }
};

TEST(AnimationSteadyStateTest, UpdatingAnimatorsAndClipPlayersAllocatesNothing) {
    Engine engine;
    StateBehaviourRegistry::Register<Pacer>("Pacer");
    // Leaving Idle takes both the flag and the trigger, so every second step also uses up a
    // trigger. The way back needs the flag alone.
    auto controller = AnimatorController::Parse(R"({
      "parameters": [{"name": "isRun", "type": "bool"}, {"name": "tick", "type": "trigger"}],
      "states": [{"name": "Idle", "behaviours": ["Pacer"]}, {"name": "Move", "behaviours": ["Pacer"]}],
      "transitions": [
        {"from": "Idle", "to": "Move", "conditions": [{"param": "isRun", "is": true},
                                                      {"param": "tick"}]},
        {"from": "Move", "to": "Idle", "conditions": [{"param": "isRun", "is": false}]}]})");
    AnimationClip spin;
    std::string error;
    ASSERT_TRUE(AnimationClip::FromJson(Json::parse(R"({"name": "Spin", "loop": true,
                        "tracks": [{"rotation": [[0, [0, 0, 0]], [1, [0, 360, 0]]]}]})"),
                                        spin, error));
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        GameObject* o = engine.scene().CreateObject("Guard");
        animators.push_back(o->AddComponent<Animator>());
        animators.back()->SetController(controller);
        ClipPlayer* p = o->AddComponent<ClipPlayer>();
        p->clips = {spin};
        p->Play("Spin");
    }
    AnimatorSystem& system = *engine.Find<AnimatorSystem>();
    // The warm-up lets each animator enter both states once, so allocations that happen only on
    // first use fall before the count.
    for (int i = 0; i < 3; ++i) system.Step(1.f / 60);

    // Idle was entered on the first step, Move on the second, Idle on the third.
    ASSERT_EQ(animators[0]->currentStateName(), "Idle");
    // The warm-up already counted 300 entries, three for each animator.
    Pacer::enters = 0;
    // Read directly before the loop, so that building the controller, the objects and the check
    // above do not count.
    long before = AllocationCount();
    for (int i = 0; i < 121; ++i) system.Step(1.f / 60);
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(Pacer::enters, 100 * 121) << "every animator switches state on every step";
    // Starting from Idle, an odd number of switches has to end in Move, so an animator that missed
    // a single step would show here.
    for (Animator* a : animators) EXPECT_EQ(a->currentStateName(), "Move");
}

}  // namespace
