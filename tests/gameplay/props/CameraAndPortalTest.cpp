/*
 * Drives the shipped camera rig and end portal through a real Engine, one 1/60 s frame at a time,
 * and checks what they do. Tests act from outside: they dispatch events or move a player's
 * transform, run frames, then read transforms, active flags or an event count. Camera target,
 * shake and blood reach the rig through the global EventManager, while the portal answers through
 * it. Since that manager and the schedules outlive a fixture, both are reset after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/GameLayers.h"
#include "core/Schedules.h"
#include "gameplay/props/CameraFollow.h"
#include "gameplay/props/PropsComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderComponents.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;
using Core::EventManager;
using Core::EventType;

namespace {

// The shipped camera rig and exit portal, with a scheduler for the timers they set.
class CameraAndPortal : public testing::Test {
protected:
    // The engine member is already built when this body runs, so the scene can be used here.
    // Component types are registered before a test instantiates a template.
    CameraAndPortal() {
        Core::GameLayers::Register();
        RegisterPhysicsComponents();
        RegisterAnimationComponents();
        RegisterRenderComponents();
        Core::RegisterPropsComponents();
        AssetSystem::SetContentDir(NK_CONTENT_DIR);
        engine.scene().CreateObject("Schedules")->AddComponent<Core::Schedules>();
    }
    // This body runs before the engine member is destroyed, so the scene's objects still exist
    // during the resets.
    ~CameraAndPortal() override {
        AssetSystem::SetContentDir("");
        EventManager::ResetForTests();
        Core::Schedules::ResetForTests();
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed load
    // therefore comes back as null, and callers must assert on the result before using it.
    GameObject* Make(const std::string& key) {
        AssetSystem& assets = engine.Use<AssetSystem>();
        GameObject* o = assets.Instantiate(assets.LoadNow<Template>(key), nullptr);
        EXPECT_NE(o, nullptr) << key;
        return o;
    }
    Core::CameraFollow* MakeRig() {
        GameObject* rig = Make("CameraRig");
        return rig ? rig->GetComponent<Core::CameraFollow>() : nullptr;
    }
    // Rounds to whole frames: 0.95 s gives 57. Without the added half, a float product just under
    // 57 would be cut to 56 and the timing checks would drift by a frame.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Frame(1.f / 60);
    }

    Engine engine;
};

TEST_F(CameraAndPortal, TheRigEasesOntoThePlayerFromAFixedAngleAndHoldsStillInAPause) {
    Core::CameraFollow* follow = MakeRig();
    ASSERT_NE(follow, nullptr);
    Transform& rig = follow->transform();
    Run(0.1f);
    EXPECT_EQ(rig.position(), Vec3{}) << "nothing to follow before the player spawns";

    GameObject* player = engine.scene().CreateObject("Player");
    player->transform().SetPosition({6, 0, 4});
    EventManager::Instance().Dispatch(EventType::ChangeCameraTarget, Ref<GameObject>(player));
    // The rig settles at the player's position plus its offset, not on the player.
    const Vec3 goal = Vec3{6, 0, 4} + follow->posOffset;
    float last = Vec3::Distance(rig.position(), goal);
    // Half a second of frames. The falling distance rules out overshoot and stalling, and the
    // lower bound rules out snapping to the goal.
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.f / 60);
        const float now = Vec3::Distance(rig.position(), goal);
        EXPECT_LT(now, last) << "frame " << i << ": closer every frame, never past";
        EXPECT_GT(now, 0.01f) << "frame " << i << ": eased, not a jump";
        last = now;
    }
    Run(3);
    EXPECT_LT(Vec3::Distance(rig.position(), goal), 0.01f);
    EXPECT_LT(Quat::Angle(rig.rotation(), Quat::Euler(follow->rotationOffset)), 0.01f);

    // The player walks off during a pause: the camera waits for the game to go on.
    player->transform().SetPosition({6, 0, 10});
    // Read before any frame runs, so the rig is still at the old goal and the player is 6 units
    // further along z. It must hold there while paused, then cover more than 1 of those units in
    // half a second.
    const Vec3 before = rig.position();
    engine.clock().SetPaused(true);
    Run(0.5f);
    EXPECT_EQ(rig.position(), before);
    engine.clock().SetPaused(false);
    Run(0.5f);
    EXPECT_GT(rig.position().z, before.z + 1);
}

// The view's footprint on the floor stays on the map under the player: a map larger than the
// view stops it at its edges, one smaller than the view (along that axis) sits in its middle.
TEST_F(CameraAndPortal, TheViewStopsAtTheMapsEdgesAndASmallMapStaysCentred) {
    Core::CameraFollow* follow = MakeRig();
    ASSERT_NE(follow, nullptr);
    const Camera* camera = follow->GetComponentInChildren<Camera>();
    const Vec3 forward = Quat::Euler(follow->rotationOffset) * Vec3::Forward();
    const float halfWidth = camera->orthographicSize * camera->aspect();
    // The view is tilted, so its height stretches over the floor by one over the sine of the
    // pitch, which is -forward.y. At 30 degrees down that is 0.5, and the footprint is twice as
    // deep as the view is high.
    const float halfDepth = camera->orthographicSize / -forward.y;
    // Where the view's centre meets the floor for the rig at `rig`.
    auto seen = [&](Vec3 rig) { return rig + forward * (rig.y / -forward.y); };
    // A 30 by 40 map spans -15 to 15 and -20 to 20. In the far corner the centre stops at 15 -
    // halfWidth, which puts the view's right edge exactly on 15. The x or z value is ignored where
    // its follow flag is true.
    const struct {
        const char* what;
        Vec3 mapSize;  // x, z, centred on the origin
        Vec3 player;
        bool followX, followZ;  // the view centre is the unclamped one along that axis
        float x, z;             // else it is here
    } cases[] = {
        {"in the middle of a big map", {30, 0, 40}, {1, 0, -2}, true, true, 0, 0},
        {"in a big map's far corner",
         {30, 0, 40},
         {14, 0, 19},
         false,
         false,
         15 - halfWidth,
         20 - halfDepth},
        {"in a big map's near corner",
         {30, 0, 40},
         {-14, 0, -19},
         false,
         false,
         -15 + halfWidth,
         -20 + halfDepth},
        {"a map smaller than the view", {6, 0, 6}, {2, 0, 2}, false, false, 0, 0},
        {"wide and short, at its right end",
         {30, 0, 6},
         {14, 0, -2},
         false,
         false,
         15 - halfWidth,
         0},
    };
    GameObject* player = engine.scene().CreateObject("Player");
    EventManager::Instance().Dispatch(EventType::ChangeCameraTarget, Ref<GameObject>(player));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* ground = engine.scene().CreateObject("Ground");
        ground->SetLayer(Core::GameLayers::kGround);
        auto* box = ground->AddComponent<BoxCollider>();
        // Half of the 0.1 thickness cancels the -0.05, so the top face lies at y = 0, the plane
        // that seen() projects onto.
        box->center = {0, -0.05f, 0};
        box->size = {c.mapSize.x, 0.1f, c.mapSize.z};
        // Comes after the layer, centre and size are set, so the refresh works from their final
        // values.
        engine.Use<PhysicsWorld>().Refresh(*box);
        player->transform().SetPosition(c.player);
        // The rig starts each case where the last one left it and needs time to ease over.
        Run(4);
        const Vec3 centre = seen(follow->transform().position());
        const Vec3 free = seen(c.player + follow->posOffset);
        EXPECT_NEAR(centre.x, c.followX ? free.x : c.x, 0.02f);
        EXPECT_NEAR(centre.z, c.followZ ? free.z : c.z, 0.02f);
        // Removed at once so that the next case has only its own ground.
        engine.scene().DestroyImmediate(ground);
    }
}

TEST_F(CameraAndPortal, AShakeKicksTheCameraAlongTheHitsLineOnScreenAndComesBackToRest) {
    using Shake = Core::Event<float, float, Vec3, int>;
    struct Case {
        Vec3 direction;  // on the floor, from the struck enemy to the player
        int screenAxis;  // the camera's local axis it moves along
    };
    const Case cases[] = {{{0, 0, 1}, 1}, {{1, 0, 0}, 0}, {{0, 0, -1}, 1}};
    Core::CameraFollow* follow = MakeRig();
    ASSERT_NE(follow, nullptr);
    // The kick is read from the child camera's local position, so the rig's own following cannot
    // mix into it.
    Transform* camera = &follow->GetComponentInChildren<Camera>()->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenAxis);
        // Twice at once: the second must not start from the first's kick.
        for (int i = 0; i < 2; ++i) {
            EventManager::Instance().Dispatch(EventType::CameraShake,
                                              std::make_shared<Shake>(0.3f, 0.5f, c.direction, 10));
            // The frame between the two dispatches leaves the first shake under way when the
            // second arrives. Had the second taken the displaced position as its rest, the final
            // check for exactly zero would fail.
            engine.Frame(1.f / 60);
        }
        float reach = 0;
        for (int i = 0; i < 12; ++i) {
            const Vec3 offset = camera->localPosition();
            for (int axis = 0; axis < 3; ++axis)
                if (axis != c.screenAxis) {
                    EXPECT_EQ(offset[axis], 0) << "axis " << axis;
                }
            reach = std::max(reach, std::abs(offset[c.screenAxis]));
            EXPECT_LE(std::abs(offset[c.screenAxis]), 0.5f + 1e-5f);
            engine.Frame(1.f / 60);
        }
        // Without a minimum peak, a camera that never moved would pass all the checks above.
        EXPECT_GT(reach, 0.2f);
        Run(0.3f);
        EXPECT_EQ(camera->localPosition(), Vec3{}) << "back at rest";
    }
}

TEST_F(CameraAndPortal, BloodStaysUntilOneSecondAfterTheLastEvent) {
    Core::CameraFollow* follow = MakeRig();
    ASSERT_NE(follow, nullptr);
    ASSERT_TRUE(follow->bloodEffect) << "the rig names its overlay";
    engine.Frame(1.f / 60);
    EXPECT_FALSE(follow->bloodEffect->activeSelf()) << "hidden until the first streak";

    for (int i = 0; i < 3; ++i) {
        EventManager::Instance().Dispatch(EventType::CameraBlood);
        EXPECT_TRUE(follow->bloodEffect->activeSelf());
        // No wait after the third event, so the time below counts from it. Events fall at 0, 0.5
        // and 1 s; one-second timers left from the first two would hide the overlay at 1 and 1.5
        // s, before the check at 1.95 s.
        if (i < 2) Run(0.5f);
    }
    Run(0.95f);
    EXPECT_TRUE(follow->bloodEffect->activeSelf()) << "the earlier events' timers are gone";
    Run(0.1f);
    EXPECT_FALSE(follow->bloodEffect->activeSelf());
}

TEST_F(CameraAndPortal, ThePortalRaisesTheEndOnceWhenThePlayerWalksIn) {
    int entered = 0;
    // The listener holds a reference to a local, so it must not be called after the test body
    // returns.
    EventManager::Instance().AddListener(
        EventType::EnterEndPortal,
        Core::Listener::Of(this, "count", [&entered](const std::any&) { ++entered; }));
    GameObject* portal = Make("EndPortal");
    ASSERT_NE(portal, nullptr);
    portal->transform().SetPosition({10, 0, 10});

    auto walker = [&](const char* tag, Vec3 at) {
        GameObject* o = engine.scene().CreateObject(tag);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        CharacterMover* mover = o->AddComponent<CharacterMover>();
        // Half the height of 1.24 is 0.62, so the capsule's bottom sits at the object's origin.
        mover->center = {0, 0.62f, 0};
        mover->radius = 0.3f;
        mover->height = 1.24f;
        engine.Use<PhysicsWorld>().SyncTransforms();
        return o;
    };
    // Both stand 0.2 from the portal's centre with the same body as the player, leaving the tag as
    // the difference under test.
    walker("Enemy", {10.2f, 0, 10});
    walker("Untagged", {9.8f, 0, 10});
    Run(0.2f);
    EXPECT_EQ(entered, 0) << "only the player ends the node";

    // Starts 4 units away, so the next check shows that the player's mere presence in the scene
    // raises nothing.
    GameObject* player = walker("Player", {10, 0, 14});
    Run(0.1f);
    EXPECT_EQ(entered, 0);
    player->transform().SetPosition({10.3f, 0, 10.2f});
    // The player stays inside for 30 frames, so an event raised on each of them would push the
    // count far past one.
    Run(0.5f);
    EXPECT_EQ(entered, 1) << "once on the way in, not on every step inside";
}

}  // namespace
