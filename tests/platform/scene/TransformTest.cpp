/*
 * Fixes the conventions for rotation and hierarchy: +z is forward, positive yaw turns towards +x,
 * and a child's world pose is its local one scaled, rotated and moved by its parent. Also covers
 * what changing a parent keeps, refuses or switches off.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace nk;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, PositiveYawTurnsForwardClockwiseSeenFromAbove) {
    // Seen from above with +z up the screen and +x to the right, clockwise from +z is +x.
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});
    ExpectNear(Quat::Euler(0, -90, 0) * Vec3::Forward(), {-1, 0, 0});
    // Positive pitch looks down: y is -sin 30 = -0.5 and z is cos 30 = 0.866.
    ExpectNear(Quat::Euler(30, 0, 0) * Vec3::Forward(), {0, -0.5f, 0.8660254f});
    // Yaw must come back as 200, not as the equal angle -160. The tolerance is wider because the
    // angles go through a quaternion and back.
    Vec3 e = Quat::Euler(10, 200, 30).EulerAngles();
    ExpectNear(e, {10, 200, 30}, 1e-3f);
    ExpectNear(Quat::LookRotation({1, 0, 1}) * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
}

TEST(Transform, WorldPoseComposesThroughParents) {
    Engine engine;
    GameObject* parent = engine.scene().CreateObject("P");
    GameObject* child = engine.scene().CreateObject("C", &parent->transform());
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // (0, 0, 1) doubles to (0, 0, 2), yaw 90 turns it to (2, 0, 0), and the parent's position
    // makes it (12, 0, 0).
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    child->transform().SetPosition({10, 0, -4});
    // The reverse path: the offset (0, 0, -4) turned back by 90 degrees is (4, 0, 0), and halving
    // gives (2, 0, 0).
    ExpectNear(child->transform().localPosition(), {2, 0, 0});
    ExpectNear(child->transform().InverseTransformPoint({10, 0, -4}), {0, 0, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseAndSiblingOrder) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    a->transform().SetPosition({1, 2, 3});
    b->transform().SetPosition({5, 0, 0});
    b->transform().SetEulerAngles({0, 45, 0});
    // By default the world position stays and the local one is recomputed against the turned
    // parent.
    a->transform().SetParent(&b->transform());
    ExpectNear(a->transform().position(), {1, 2, 3});
    GameObject* c = scene.CreateObject("C", &b->transform());
    EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(b->transform().GetChild(0), &c->transform());
    EXPECT_EQ(b->transform().Find("A"), &a->transform());
    EXPECT_EQ(a->transform().Path(), "B/A");
    a->transform().SetParent(nullptr, false);
    ExpectNear(a->transform().position(), a->transform().localPosition());
    b->transform().SetParent(&c->transform());  // c is b's child: refused, no cycle
    EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST(Transform, ParentingUnderAnInactiveObjectDeactivates) {
    Engine engine;
    GameObject* off = engine.scene().CreateObject("Off");
    off->SetActive(false);
    GameObject* o = engine.scene().CreateObject("O");
    o->transform().SetParent(&off->transform());
    // The object's own flag stays true; only the state derived from its ancestors changes.
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_TRUE(o->activeSelf());
}

}  // namespace
