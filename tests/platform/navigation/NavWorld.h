#pragma once
// A small walled floor with a running engine, for the navigation tests: a 20 x 20
// ground at y = 0 and obstacle boxes that the tests place.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"

namespace navtest {

struct Box {
    nk::Vec3 center;
    nk::Vec3 half;
    nk::Quat rotation;
    // Footprint test on the floor plane, `margin` added on every side.
    bool Contains(nk::Vec3 p, float margin = 0) const {
        nk::Vec3 local = rotation.Inverse() * (p - center);
        return std::fabs(local.x) < half.x + margin && std::fabs(local.z) < half.z + margin;
    }
};

class NavWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;

    nk::Engine engine;
    nk::NavigationSystem& nav = engine.Use<nk::NavigationSystem>();
    nk::NavMeshBuilder builder;
    nk::NavMeshSettings settings;
    std::vector<Box> boxes;

    void AddBox(nk::Vec3 center, nk::Vec3 half, nk::Quat rotation = nk::Quat::Identity()) {
        boxes.push_back({center, half, rotation});
        builder.AddObstacleBox(center, half, rotation);
    }
    void Bake() {
        if (builder.groundTriangleCount() == 0) builder.AddGroundRect({-10, -10}, {10, 10}, 0);
        ASSERT_TRUE(nav.Build(builder, settings));
    }
    nk::NavMeshAgent* Spawn(nk::Vec3 at) {
        nk::GameObject* o = engine.scene().CreateObject("Walker");
        o->transform().SetPosition(at);
        return o->AddComponent<nk::NavMeshAgent>();
    }
    bool InsideAnyBox(nk::Vec3 p, float margin = 0) const {
        for (const Box& b : boxes)
            if (b.Contains(p, margin)) return true;
        return false;
    }
    // Runs frames until `done` holds (checked after each frame) or `seconds` pass.
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            engine.Frame(kDt);
            if (done()) return true;
        }
        return false;
    }
    void Run(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
    static bool Arrived(const nk::NavMeshAgent& a) {
        return !a.pathPending() && a.remainingDistance() < 0.1f;
    }
    static float Across(nk::Vec3 a, nk::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

}  // namespace navtest
