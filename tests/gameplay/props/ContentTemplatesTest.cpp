/*
 * Instantiates map pieces and effects from the real content and checks the properties gameplay
 * leans on: world-space geometry, layers and triggers, and the timing of clips, particles and
 * coins. Make builds and places a piece and syncs it into physics, Run advances whole frames, and
 * the static helpers measure what came out. Measurements are taken on transformed vertices and
 * live components, not on template data, so a change to the content itself can fail a test here.
 * Component types have to be registered before the first template is built.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/GameLayers.h"
#include "gameplay/player/MoneyController.h"
#include "gameplay/player/PlayerComponents.h"
#include "gameplay/player/PlayerController.h"
#include "gameplay/props/PropsComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;

namespace {

// Hears the trigger contacts of the object it is added to.
struct Touches : Component {
    // A set of names, so several contacts with one object count once and a test only asks whether
    // it was ever touched.
    std::set<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.insert(other.name()); }
};

// The shipped map pieces and effects, built from the real content.
class ContentTemplates : public testing::Test {
protected:
    ContentTemplates() {
        Core::GameLayers::Register();
        RegisterPhysicsComponents();
        RegisterAnimationComponents();
        RegisterRenderComponents();
        Core::RegisterPropsComponents();
        Core::RegisterPlayerComponents();  // the pickup and the bullet
        AssetSystem::SetContentDir(NK_CONTENT_DIR);
    }
    // The content directory is static and would otherwise carry over into the next test.
    ~ContentTemplates() override { AssetSystem::SetContentDir(""); }

    // Syncing after placement lets a raycast find the piece at its new position without a frame in
    // between. A caller that moves or scales the piece later has to sync again.
    GameObject* Make(const std::string& key, Vec3 position = {}, Vec3 euler = {}) {
        AssetSystem& assets = engine.Use<AssetSystem>();
        GameObject* o = assets.Instantiate(assets.LoadNow<Template>(key), nullptr);
        EXPECT_NE(o, nullptr) << key;
        if (o) o->transform().SetPositionAndRotation(position, Quat::Euler(euler));
        engine.Use<PhysicsWorld>().SyncTransforms();
        return o;
    }
    // Rounds to whole frames, so 0.05 s is 3 frames and 1.2 s is 72.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Frame(1.f / 60);
    }
    // A missing path fails the test but falls back to the object's own transform, so the remaining
    // checks run without a null dereference.
    static Transform& Child(GameObject* o, const char* path) {
        Transform* t = o->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? *t : o->transform();
    }
    // World-space bounds of a mesh filter's mesh.
    static std::pair<Vec3, Vec3> WorldBounds(const Transform& t) {
        // The box starts inside out, so the first vertex sets both ends. Transforming each vertex
        // keeps the bounds tight for a turned piece.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (Vec3 v : t.gameObject().GetComponent<MeshFilter>()->sharedMesh()->vertices()) {
            Vec3 w = t.TransformPoint(v);
            lo = Vec3::Min(lo, w);
            hi = Vec3::Max(hi, w);
        }
        return {lo, hi};
    }
    // The sum of the three colour channels, without alpha; only good for comparing two materials.
    static float Brightness(const Transform& t) {
        Color c = t.gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->color();
        return c.r + c.g + c.b;
    }

    Engine engine;
};

TEST_F(ContentTemplates, WallsStandOnTheFloorWithTheirColliderWhereTheirMeshIs) {
    struct Placement {
        Vec3 position;
        float yaw;
        Vec3 scale;
    };
    // The cases mix a plain wall, a quarter turn away from the origin and an odd angle, so a
    // collider that ignores rotation or scale shows up.
    const Placement placements[] = {{{0, 0, 0}, 0, {4, 1.2f, 0.6f}},
                                    {{3.3f, 0, -7.1f}, 90, {5, 1.2f, 0.6f}},
                                    {{-2, 0, 1.5f}, 37, {1.1f, 1, 1.1f}}};
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.yaw);
        GameObject* wall = Make("Wall", p.position, {0, p.yaw, 0});
        wall->transform().SetLocalScale(p.scale);
        // The scale was changed after Make had synced, so physics still holds the unscaled wall
        // until this call.
        engine.Use<PhysicsWorld>().SyncTransforms();
        EXPECT_EQ(wall->layer(), Core::GameLayers::kWall);

        // View cones take a wall's floor corners: the vertices at or below the ground's height.
        std::set<std::pair<float, float>> corners;
        // Copies of a corner go through the same arithmetic and give identical floats, so the set
        // merges them. Any other count means that the base is not a plain rectangle on the floor.
        for (Vec3 v : wall->GetComponent<MeshFilter>()->sharedMesh()->vertices()) {
            Vec3 w = wall->transform().TransformPoint(v);
            if (w.y <= 0) corners.insert({w.x, w.z});
        }
        EXPECT_EQ(corners.size(), 4u);

        // A low ray meets the collider on the mesh's face; one over the top passes.
        auto [lo, hi] = WorldBounds(wall->transform());
        // The rays start 20 before the centre and run 40 along z, so they cross the whole wall at
        // every yaw.
        Vec3 centre = (lo + hi) * 0.5f;
        RaycastHit hit;
        const int walls = LayerMask::GetMask({"Wall"});
        ASSERT_TRUE(engine.Use<PhysicsWorld>().Raycast({centre.x, 0.1f, centre.z - 20}, {0, 0, 1},
                                                       hit, 40, walls));
        EXPECT_EQ(hit.gameObject(), wall);
        // In local space the side faces lie at 0.5 whatever the yaw and scale. For the first wall,
        // 0.6 deep, a hit at z = -0.3 becomes -0.3 / 0.6 = -0.5.
        Vec3 local = wall->transform().InverseTransformPoint(hit.point);
        EXPECT_NEAR(std::max(std::abs(local.x), std::abs(local.z)), 0.5f, 1e-3f)
            << "on a side face";
        EXPECT_FALSE(engine.Use<PhysicsWorld>().Raycast({centre.x, hi.y + 0.2f, centre.z - 20},
                                                        {0, 0, 1}, 40, walls));

        // The lighter cap lies on the top.
        Transform& top = Child(wall, "Top");
        // The cap's lowest point has to meet the wall's highest: a gap or an overlap would both
        // fail.
        EXPECT_NEAR(WorldBounds(top).first.y, hi.y, 1e-4f);
        EXPECT_GT(Brightness(top), Brightness(wall->transform()) + 0.3f);
        // Removed at once, or the first wall would stand in the way of the ray aimed at the third.
        engine.scene().DestroyImmediate(wall);
    }
}

TEST_F(ContentTemplates, GroundTilesStaySquareAndLineUpAtAnySize) {
    AssetSystem& assets = engine.Use<AssetSystem>();
    auto source = assets.LoadNow<Template>("Ground");
    for (Vec3 scale : {Vec3{20, 1, 20}, Vec3{14, 1, 26}}) {
        // Sized and placed before it is created, as a map that includes it does.
        TemplateLibrary library;
        // The child entry overrides the position and scale of the included template, so the ground
        // learns its final size while it is being built.
        library.AddParsed("Floor", Json{{"name", "Floor"},
                                        {"children",
                                         {{{"template", "Ground"},
                                           {"position", {1, 0, -3}},
                                           {"scale", {scale.x, scale.y, scale.z}}}}}});
        library.Add(source);
        GameObject* floor = library.Instantiate("Floor");
        const Transform& ground = *floor->transform().children().front();
        const Mesh& mesh = *ground.gameObject().GetComponent<MeshFilter>()->sharedMesh();
        // The loop below indexes both arrays with one counter, so a mismatch has to stop the test
        // here.
        ASSERT_EQ(mesh.uvs().size(), mesh.vertices().size());
        for (size_t i = 0; i < mesh.vertices().size(); ++i) {
            // One texture repeat covers 2 world units: a vertex at world x = 7 needs u = 3.5
            // whether the floor is 20 or 14 wide.
            Vec3 w = ground.TransformPoint(mesh.vertices()[i]);
            EXPECT_NEAR(mesh.uvs()[i].x, w.x / 2, 1e-4f);
            EXPECT_NEAR(mesh.uvs()[i].y, w.z / 2, 1e-4f);
        }
        // The coordinates depend on size and place, so each ground needs a mesh of its own;
        // writing them into the library's plane would change every other user of it.
        EXPECT_NE(&mesh, MeshLibrary::Find("Plane").get()) << "the shared plane stays as it was";
    }
}

TEST_F(ContentTemplates, TheGateBlocksUntilItsOpenClipSinksTheDoorIntoTheFloor) {
    GameObject* gate = Make("Gate", {0, 0, 5});
    // The ray runs at half a unit's height from the origin through the gate at z = 5.
    const int walls = LayerMask::GetMask({"Wall"});
    EXPECT_TRUE(engine.Use<PhysicsWorld>().Raycast({0, 0.5f, 0}, {0, 0, 1}, 10, walls))
        << "the closed gate is solid";
    EXPECT_GT(WorldBounds(Child(gate, "Door/Top")).second.y, 1.2f);

    ClipPlayer* clip = gate->GetComponent<ClipPlayer>();
    ASSERT_NE(clip, nullptr);
    // No clip name is given, so this also checks that the gate's default clip is the opening one.
    ASSERT_TRUE(clip->Play());  // what the map controller plays when the node may end
    EXPECT_EQ(clip->currentClip(), "open");
    // The clip has to finish within these 1.2 s, or isPlaying is still true below.
    Run(1.2f);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_LE(WorldBounds(Child(gate, "Door/Top")).second.y, 0.f) << "nothing sticks out";
}

TEST_F(ContentTemplates, PickupsBulletsAndThePortalAreTriggersThatFeelThePlayer) {
    struct Case {
        const char* key;
        int layer;
        Vec3 touchAt;  // where a player standing there overlaps the trigger
    };
    // Offsets are from the piece, which hangs at y = 1. For the bullet, -0.5 puts the player's
    // feet at 0.5 and the capsule's top at 1.74, so the bullet is level with the body.
    const Case cases[] = {{"EndPortal", Core::GameLayers::kProp, {0.3f, 0, 0.2f}},
                          {"scene_money", Core::GameLayers::kProp, {0.35f, 0, 0}},
                          {"enemy_bullet", Core::GameLayers::kBullet, {0, -0.5f, 0.3f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GameObject* piece = Make(c.key, {10, 1, 10});
        EXPECT_EQ(piece->layer(), c.layer);
        Collider* trigger = piece->GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        // The listener sits on the piece, so the contact it hears has the player as the other
        // side.
        Touches* touches = piece->AddComponent<Touches>();

        GameObject* player = engine.scene().CreateObject("Player");
        player->SetTag("Player");
        player->transform().SetPosition(Vec3{10, 1, 10} + c.touchAt);
        CharacterMover* mover = player->AddComponent<CharacterMover>();
        mover->center = {0, 0.62f, 0};
        mover->radius = 0.3f;
        mover->height = 1.24f;
        Run(0.05f);
        EXPECT_TRUE(touches->entered.count("Player"));
        // Each case uses the same spot, so both objects have to go before the next piece is made
        // there.
        engine.scene().DestroyImmediate(player);
        engine.scene().DestroyImmediate(piece);
    }

    // A bullet also feels the walls it flies into.
    GameObject* wall = Make("Wall", {0, 0, 3});
    GameObject* bullet = Make("enemy_bullet", {0, 1, 2.8f});
    Touches* touches = bullet->AddComponent<Touches>();
    Run(0.05f);
    // The lookup uses the wall's actual name because instances get a "(Clone)" suffix.
    EXPECT_TRUE(touches->entered.count(wall->name()));
}

TEST_F(ContentTemplates, CoinsSpinAndBobTheirVisualWhileThePickupStaysPut) {
    GameObject* money = Make("scene_money", {2, 0, 3});
    Transform& coin = Child(money, "Coin");
    const Vec3 start = coin.position();
    float lowest = start.y, highest = start.y;
    Vec3 facing = coin.forward();
    float turned = 0;
    // The turn is summed frame by frame because an angle between two directions never exceeds 180:
    // 220 degrees measured end to end would read as 140. Each frame adds about 3.7.
    for (int i = 0; i < 60; ++i) {
        Run(1.f / 60);
        turned += Vec3::Angle(facing, coin.forward());
        facing = coin.forward();
        lowest = std::min(lowest, coin.position().y);
        highest = std::max(highest, coin.position().y);
    }
    EXPECT_NEAR(turned, 220, 2) << "degrees in one second";
    EXPECT_NEAR(coin.up().y, 1, 1e-4f) << "it turns about the vertical";
    EXPECT_GT(highest - lowest, 0.1f);
    EXPECT_LT(highest - lowest, 0.17f);
    // The collider is on the root, so a root that moved would shift the pickup area along with the
    // picture.
    EXPECT_EQ(money->transform().position(), (Vec3{2, 0, 3}));
}

// A touched coin flies after the player: it must outrun a player on a streak, the fastest
// the player goes, or it trails behind and is never paid.
TEST_F(ContentTemplates, ATouchedCoinCatchesThePlayerRunningAwayOnAStreak) {
    GameObject* money = Make("scene_money", {0, 0, 0});
    auto* pickup = money->GetComponent<Core::MoneyController>();
    ASSERT_NE(pickup, nullptr);
    GameObject* runner = engine.scene().CreateObject("Runner");
    runner->transform().SetPosition({0, 0, 1});
    // Setting the aim directly puts the coin in flight without a player having to touch it.
    pickup->aim = Ref<GameObject>(runner);
    // Read from a default controller, so a change to the streak speed is tested against the coin's
    // speed automatically.
    const float streakSpeed = Core::PlayerController().superKillSpeed;
    // At most 180 frames, or three seconds. The aim going empty is the sign that the coin was
    // collected.
    for (int frame = 0; frame < 180 && pickup->aim; ++frame) {
        runner->transform().Translate(Vec3{0, 0, streakSpeed / 60});
        Run(1.f / 60);
    }
    EXPECT_FALSE(pickup->aim) << "collected within three seconds";
}

TEST_F(ContentTemplates, OneShotEffectsBurstAndDieOutWithinTheirHalfSecond) {
    // The game hands these back to the pool 0.5 s after taking them, and restarts a kept
    // muzzle flash by switching it off and on.
    for (const char* key :
         {"eff_hurt_player", "eff_hurt_enemy", "eff_player_hit", "eff_gun_fire"}) {
        SCOPED_TRACE(key);
        GameObject* fx = Make(key, {0, 1, 0});
        // An effect may be made of several systems, so their particles are counted together.
        std::vector<ParticleSystem*> systems;
        fx->GetComponentsInChildren<ParticleSystem>(systems);
        ASSERT_FALSE(systems.empty());
        auto alive = [&] {
            int n = 0;
            for (ParticleSystem* s : systems) n += s->particleCount();
            return n;
        };
        // The second round starts from the off and on switch below and shows that a reused effect
        // bursts again.
        for (int round = 0; round < 2; ++round) {
            Run(1.f / 60);
            EXPECT_GT(alive(), 0) << "bursts at once";
            // One frame has already run, so these 29 bring the total to 30, exactly half a second.
            Run(0.5f - 1.f / 60);
            EXPECT_EQ(alive(), 0);
            for (ParticleSystem* s : systems) EXPECT_FALSE(s->isAlive());
            fx->SetActive(false);
            fx->SetActive(true);
        }
        engine.scene().DestroyImmediate(fx);
    }
}

TEST_F(ContentTemplates, KnifeSlashShowsBrieflyOnEveryRestartAndSpeedLinesKeepStreaming) {
    // Hung under the player's model as the attack state does.
    GameObject* model = engine.scene().CreateObject("Model");
    GameObject* slash = Make("eff_attack_knife");
    // Passing false keeps the local values rather than the world pose; the next two lines then set
    // the pose relative to the model.
    slash->transform().SetParent(&model->transform(), false);
    slash->transform().SetLocalPosition({0, 0.66f, 0});
    slash->transform().SetLocalEulerAngles({90, 0, 90});
    Transform& blade = Child(slash, "Frame/Blade");
    for (int round = 0; round < 2; ++round) {
        // Sampled early in the swing, at 0.1 s. The second look comes 0.35 s after the start, when
        // the blade has to be scaled to nothing.
        Run(0.1f);
        auto [lo, hi] = WorldBounds(blade);
        EXPECT_GT(hi.x - lo.x, 1.5f) << "a wide arc";
        EXPECT_NEAR(hi.y - lo.y, 0, 1e-3f) << "lying flat around the player";
        EXPECT_GT(hi.z, 0.8f) << "in front of the player";
        Run(0.25f);
        EXPECT_EQ(blade.lossyScale().x, 0) << "gone until the next attack";
        slash->SetActive(false);
        slash->SetActive(true);
    }

    GameObject* lines = Make("eff_speed_line");
    Transform& line = Child(lines, "Line1");
    // Three seconds in, a stream that played only once would have run out.
    Run(3);
    for (int i = 0; i < 3; ++i) {
        float before = line.localPosition().z;
        Run(0.05f);
        // Only a change is asked for, not a direction, so a line that jumps back to the start of
        // its loop passes too.
        EXPECT_NE(line.localPosition().z, before);
        EXPECT_LT(line.localPosition().z, 0) << "behind the runner";
    }
}

TEST_F(ContentTemplates, CameraBloodCoversWhateverTheCameraSees) {
    struct Case {
        bool orthographic;
        float size;
    };
    for (Case c : {Case{true, 8}, Case{true, 5.5f}, Case{false, 60}}) {
        SCOPED_TRACE(c.size);
        GameObject* rig = engine.scene().CreateObject("Rig");
        rig->transform().SetPosition({0, 16, -11});
        rig->transform().SetEulerAngles({55, 0, 0});
        Camera* camera = rig->AddComponent<Camera>();
        camera->orthographic = c.orthographic;
        // The camera uses one of the two by its mode, so the same number serves as orthographic
        // size in the first two cases and as a 60 degree field of view in the third.
        camera->orthographicSize = camera->fieldOfView = c.size;
        GameObject* blood = Make("eff_camera_blood");
        blood->transform().SetParent(&rig->transform(), false);
        // Gives the overlay a frame to fit itself to the camera it now hangs under.
        Run(1.f / 60);
        const Transform& t = blood->transform();
        // The viewport runs from 0 to 1 on both axes, so each tested corner of the unit quad has
        // to land outside on both. A corner at x = -0.1, y = 0.5 would leave an edge of the screen
        // bare.
        for (Vec3 corner : {Vec3{-0.5f, -0.5f, 0}, Vec3{0.5f, 0.5f, 0}, Vec3{-0.5f, 0.5f, 0}}) {
            Vec3 v = camera->WorldToViewportPoint(t.TransformPoint(corner));
            EXPECT_TRUE(v.x < 0 || v.x > 1) << v.x;
            EXPECT_TRUE(v.y < 0 || v.y > 1) << v.y;
            // Anything nearer than the near plane would be clipped and not drawn.
            EXPECT_GT(v.z, camera->nearClipPlane);
        }
        // The overlay is a child of the rig and goes with it.
        engine.scene().DestroyImmediate(rig);
    }
}

TEST_F(ContentTemplates, EveryShippedMaterialAndPieceLoadsCleanly) {
    // Created before the first load so that errors logged while loading are captured as well.
    LogCapture log;
    AssetSystem& assets = engine.Use<AssetSystem>();
    int materials = 0;
    // Walks the catalog instead of a fixed list, so a newly added material is covered without
    // touching this test.
    for (const AssetEntry& e : assets.catalog().entries())
        if (e.type == "material") {
            EXPECT_NE(assets.LoadNow<Material>(e.key), nullptr) << e.key;
            ++materials;
        }
    // With an empty catalog the loop above would pass without checking anything.
    EXPECT_GT(materials, 0);
    for (const char* key :
         {"Ground", "Wall", "Gate", "EndPortal", "scene_money", "enemy_bullet", "eff_attack_knife",
          "eff_speed_line", "eff_hurt_player", "eff_hurt_enemy", "eff_player_hit", "eff_gun_fire",
          "eff_camera_blood"}) {
        GameObject* o = Make(key);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), std::string(key) + "(Clone)");
    }
    // A few frames let the pieces start and update together, so errors that appear only at run
    // time reach the log too.
    Run(0.1f);
    // Only errors fail the test; lines of lower severity are let through.
    for (const auto& line : log.Lines()) EXPECT_NE(line.severity, LogSeverity::Error) << line.text;
}

}  // namespace
