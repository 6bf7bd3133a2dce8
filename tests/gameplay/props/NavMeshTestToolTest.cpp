/*
 * Drives a click-to-move component with pointer events. The fixture bakes a navigation mesh, lays
 * a collider under an overhead camera and spawns an agent with an animator; the test then clicks a
 * point and follows the `isRun` flag, the agent's update switches and its position until arrival.
 * A second click, beside the collider, must leave `isRun` off. Set-up ends with one frame, so the
 * first checks see the component already running.
 */
#include <gtest/gtest.h>

#include "gameplay/props/NavMeshTest.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/navigation/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

using namespace nk;

namespace {

// The floor of the navigation tests, a collider to click on over its middle 16 x 16, and a
// camera looking straight down: 66.5 canvas units a metre, screen up along +z.
class NavMeshTestTool : public navtest::NavWorld {
protected:
    void SetUp() override {
        Bake();
        BoxCollider* floor = engine.scene().CreateObject("Ground")->AddComponent<BoxCollider>();
        // Centre -0.1 plus half of the 0.2 thickness puts the top face at y = 0.
        floor->center = {0, -0.1f, 0};
        floor->size = {16, 0.2f, 16};
        GameObject* eye = engine.scene().CreateObject("Eye");
        eye->SetTag("MainCamera");
        eye->transform().SetPosition({0, 20, 0});
        eye->transform().SetEulerAngles({90, 0, 0});
        eye->AddComponent<Camera>()->orthographicSize = 10;
        engine.Use<RenderSystem>();
        engine.Use<PhysicsWorld>().SyncTransforms();

        agent = Spawn({-3, 0, -3});
        animator = agent->gameObject().AddComponent<Animator>();
        animator->SetController(AnimatorController::Parse(R"({"defaultState": "Idle",
            "parameters": [{"name": "isRun", "type": "bool"}], "states": [{"name": "Idle"}]})"));
        agent->gameObject().AddComponent<Core::NavMeshTest>();
        engine.Frame(kDt);
    }
    void Click(Vec2 at) {
        // Press and release each get a frame of their own, so the press is handled before the
        // release arrives.
        engine.input().Push({PointerPhase::Down, at});
        engine.Frame(kDt);
        engine.input().Push({PointerPhase::Up, at});
        engine.Frame(kDt);
    }

    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
};

TEST_F(NavMeshTestTool, AClickOnTheFloorRunsTheObjectThereAndItStopsOnArrival) {
    EXPECT_FALSE(agent->updatePosition) << "the tool holds the object until a click";
    EXPECT_FALSE(agent->updateRotation);

    // Canvas (641, 798) is 4 m right of and 2 m above the centre (375, 665), so the ray lands at
    // (4, 0, 2).
    Click({375 + 4 * 66.5f, 665 + 2 * 66.5f});
    EXPECT_TRUE(animator->GetBool("isRun"));
    EXPECT_TRUE(agent->updatePosition);
    EXPECT_LT(Across(agent->destination(), {4, 0, 2}), 0.05f);

    ASSERT_TRUE(RunUntil([&] { return !animator->GetBool("isRun"); }, 10));
    EXPECT_LT(Across(agent->transform().position(), {4, 0, 2}), 0.1f);
    EXPECT_FALSE(agent->updatePosition);
    EXPECT_FALSE(agent->updateRotation);

    // Off the floor the ray meets nothing, and nothing starts.
    Click({20, 1320});
    // (20, 1320) maps to about x = -5.3, z = 9.8, past the collider's edge at z = 8.
    EXPECT_FALSE(animator->GetBool("isRun"));
}

}  // namespace
