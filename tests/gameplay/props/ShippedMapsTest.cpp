// The maps the build makes from content/maps/, built headless from the catalogue the way the
// level flow builds them: guards must be walkable to from the start (one kept behind the gate,
// once it is open) and the exit only once its gate has opened, on the navigation mesh the
// guards walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "gameplay/props/PropsComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/navigation/WallObstacles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderComponents.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;

namespace {

class ShippedMaps : public testing::Test {
protected:
    // Runs after `engine` has been constructed but before a test body first asks it for the
    // AssetSystem, so component types and the content directory are in place by the time a map is
    // loaded.
    ShippedMaps() {
        Core::GameLayers::Register();
        RegisterPhysicsComponents();
        RegisterAnimationComponents();
        RegisterRenderComponents();
        RegisterNavigationComponents();
        Core::RegisterPropsComponents();
        AssetSystem::SetContentDir(NK_CONTENT_DIR);
    }
    // The content directory is set by a static call, not through `engine`, so it would outlive the
    // fixture if it were not replaced here.
    ~ShippedMaps() override { AssetSystem::SetContentDir(""); }

    std::vector<std::string> MapKeys() {
        std::vector<std::string> keys;
        for (const AssetEntry& e : engine.Use<AssetSystem>().catalog().entries())
            if (e.type == "template" && e.key.starts_with("Map_")) keys.push_back(e.key);
        return keys;
    }

    // The mesh of the map as it stands: its ground and every solid box on the Wall layer.
    std::unique_ptr<NavMesh> Bake(const GameObject& map) {
        // Returns null after recording a failure; gtest's ASSERT macros cannot be used in a
        // function that returns a value, hence the EXPECT with a return of its own. Callers must
        // check the result.
        const Transform* ground = map.transform().Find("Ground");
        EXPECT_NE(ground, nullptr);
        if (!ground) return nullptr;
        // The walkable rectangle comes from the ground's scale alone and is centred on the origin:
        // a scale of 16 x 24 gives x from -8 to 8 and z from -12 to 12. The ground's position is
        // not read.
        Vec3 half = ground->lossyScale() * 0.5f;
        NavMeshBuilder builder;
        builder.AddGroundRect({-half.x, -half.z}, {half.x, half.z}, 0);
        AddWallObstacles(builder, map, LayerMask::Bit(Core::GameLayers::kWall));
        std::string error;
        auto mesh = builder.Build(NavMeshSettings{}, &error);
        EXPECT_NE(mesh, nullptr) << error;
        return mesh;
    }

    // A Complete status is not enough: the path's last corner must also lie less than 0.3 from
    // `to`, height included. The status is tested first, so `corners` is read only for a complete
    // path.
    static bool Walkable(const NavMesh& mesh, Vec3 from, Vec3 to) {
        std::vector<Vec3> corners;
        return mesh.CalculatePath(from, to, corners) == NavPathStatus::Complete &&
               (corners.back() - to).Length() < 0.3f;
    }

    Engine engine;
};

TEST_F(ShippedMaps, EveryGuardAndPointIsWalkableAndTheGateClosesTheExit) {
    const std::vector<std::string> keys = MapKeys();
    // The designers' maps, and beside them the generated ones of the random levels.
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                            [](const std::string& key) { return key.rfind("Map_Gen_", 0) != 0; }),
              81);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        AssetSystem& assets = engine.Use<AssetSystem>();
        GameObject* map = assets.Instantiate(assets.LoadNow<Template>(key), nullptr);
        ASSERT_NE(map, nullptr);
        const Transform* start = map->transform().Find("StartPoint");
        ASSERT_NE(start, nullptr);
        const Vec3 from = start->position();

        // Walls are a few long boxes, each a mesh the view cones take corners from.
        const Transform* walls = map->transform().Find("Walls");
        ASSERT_NE(walls, nullptr);
        EXPECT_LT(walls->children().size(), 60u);
        for (const Transform* wall : walls->children())
            EXPECT_NE(wall->gameObject().GetComponent<MeshFilter>(), nullptr);

        std::vector<const Transform*> targets;
        for (const char* group : {"Enemies", "Points", "RefreshPoints"})
            if (const Transform* t = map->transform().Find(group))
                for (const Transform* child : t->children()) targets.push_back(child);
        const Transform* exit = map->transform().Find("EndPortal");
        const Transform* gate = map->transform().Find("Gate");

        // A guard or a boss may keep the exit behind the gate: he is walkable once it opens.
        auto closed = Bake(*map);
        ASSERT_NE(closed, nullptr);
        std::vector<const Transform*> behindGate;
        for (const Transform* t : targets)
            if (!Walkable(*closed, from, t->position())) behindGate.push_back(t);
        if (gate) {
            ASSERT_NE(exit, nullptr);
            EXPECT_FALSE(Walkable(*closed, from, exit->position())) << "round the closed gate";
            gate->gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
            auto open = Bake(*map);
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(Walkable(*open, from, exit->position())) << "through the open gate";
            for (const Transform* t : behindGate)
                EXPECT_TRUE(Walkable(*open, from, t->position())) << t->gameObject().name();
        } else {
            for (const Transform* t : behindGate) ADD_FAILURE() << t->gameObject().name();
        }
        engine.scene().Destroy(map);
        engine.Frame(1.f / 60);
    }
}

TEST_F(ShippedMaps, GuardsFaceTheWayTheLayoutSays) {
    // Map_01: the first guard looks right (+x) along his patrol, the second up (+z), away
    // from the stairs the player comes up.
    AssetSystem& assets = engine.Use<AssetSystem>();
    GameObject* map = assets.Instantiate(assets.LoadNow<Template>("Map_01"), nullptr);
    ASSERT_NE(map, nullptr);
    const std::pair<const char*, Vec3> kFacing[] = {{"Enemies/Guard_01", {1, 0, 0}},
                                                    {"Enemies/Guard_02", {0, 0, 1}}};
    for (const auto& [path, forward] : kFacing) {
        const Transform* guard = map->transform().Find(path);
        ASSERT_NE(guard, nullptr) << path;
        // Between unit vectors this length is nearly the angle in radians, so the limit is about
        // 0.006 degrees; a guard turned by one degree would give 0.017 and fail.
        EXPECT_LT((guard->forward() - forward).Length(), 1e-4f) << path;
    }
    const Vec3 start = map->transform().Find("StartPoint")->position();
    const Vec3 exit = map->transform().Find("EndPortal")->position();
    EXPECT_GT(exit.z, start.z) << "the exit is at the top of the phone's screen";
}

}  // namespace
