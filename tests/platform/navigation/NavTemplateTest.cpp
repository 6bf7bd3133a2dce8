/*
 * Creates an agent from a JSON template and proves by its walk that the fields were applied:
 * cruising speed, unchanged rotation and the place where it stops.
 */
#include <gtest/gtest.h>

#include "NavWorld.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;
using navtest::NavWorld;

namespace {

constexpr const char* kGuard = R"({
  "name": "Guard",
  "position": [-6, 0, 0],
  "components": [{"type": "NavMeshAgent", "fields": {
    "speed": 2, "angularSpeed": 360, "acceleration": 50, "stoppingDistance": 0.5,
    "autoBraking": false, "updatePosition": true, "updateRotation": false}}]
})";

}  // namespace

using NavTemplate = NavWorld;

TEST_F(NavTemplate, GuardTemplateWalksWithTheAgentFieldsItSets) {
    // Makes the component type known by the name that the template uses.
    RegisterNavigationComponents();
    TemplateLibrary library;
    ASSERT_TRUE(library.Add("Guard", kGuard));
    Bake();
    GameObject* guard = library.Instantiate("Guard");
    ASSERT_NE(guard, nullptr);
    NavMeshAgent* agent = guard->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    Run(1);
    EXPECT_NEAR(agent->velocity().Length(), 2.f, 1e-3f);
    // The walk along +x would turn a guard that spawned facing +z, so identity means
    // updateRotation was read as false.
    EXPECT_EQ(guard->transform().rotation(), Quat::Identity());
    ASSERT_TRUE(RunUntil([&] { return agent->velocity().Length() == 0; }, 10));
    // With a stopping distance of 0.5, it halts near x = 5.5.
    EXPECT_NEAR(Across(guard->transform().position(), {6, 0, 0}), 0.5f, 0.02f);
}
