/*
 * Turns the live map into the bot's own data: a grid of walkable and opaque cells, and a list of
 * view cones. ReadMapFloor bakes a navigation mesh from the ground and the walls, then samples it
 * at each cell's centre, while sight is tested against the wall boxes themselves. ReadViewCones
 * rebuilds its list from the enemies' present poses on each call. World x and z become the x and y
 * of the flat points.
 */
#include "autoplay/MapSight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "autoplay/WalkGrid.h"
#include "core/GameLayers.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "gameplay/level/MapController.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/WallObstacles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"

namespace Autoplay {

namespace {

// The boxes that stop sight: the walls that stand now (an opened gate's is switched off).
struct WallBox {
    const nk::Transform* transform;
    nk::Vec3 centre, half;  // in the box's own frame
};

// Keeps the enabled, solid boxes on the wall layer. The result points at the map's transforms, so
// it may not outlive them; ReadMapFloor drops it when it returns.
std::vector<WallBox> StandingWalls(const nk::GameObject& mapRoot) {
    std::vector<nk::BoxCollider*> boxes;
    mapRoot.GetComponentsInChildren<nk::BoxCollider>(boxes);
    std::vector<WallBox> walls;
    const int wallMask = nk::LayerMask::Bit(Core::GameLayers::kWall);
    for (const nk::BoxCollider* box : boxes) {
        if (box->isTrigger || !box->enabled() ||
            !nk::LayerMask::Contains(wallMask, box->gameObject().layer()))
            continue;
        // Half the size lets InsideWall compare absolute offsets from the centre: a box 2 long
        // reaches 1 either way.
        walls.push_back({&box->transform(), box->center, box->size * 0.5f});
    }
    return walls;
}

// Tests the point in each box's own frame, so a wall turned about the vertical is handled like a
// straight one. A point exactly on a face counts as inside.
bool InsideWall(const std::vector<WallBox>& walls, nk::Vec2 point) {
    for (const WallBox& wall : walls) {
        const nk::Vec3 world = wall.transform->TransformPoint(wall.centre);
        // The point borrows the height of the box's centre, and y is then left out of the test:
        // only the wall's footprint matters.
        const nk::Vec3 local =
            wall.transform->InverseTransformPoint({point.x, world.y, point.y}) - wall.centre;
        if (std::abs(local.x) <= wall.half.x && std::abs(local.z) <= wall.half.z) return true;
    }
    return false;
}

}  // namespace

bool ReadMapFloor(const nk::GameObject& mapRoot, const nk::GameObject& ground, WalkGrid& grid) {
    const nk::Transform& t = ground.transform();
    // The ground is taken as a unit square in its own frame, from -0.5 to 0.5, which its transform
    // scales and places.
    const std::array<nk::Vec3, 4> corners = {
        t.TransformPoint({-0.5f, 0, -0.5f}), t.TransformPoint({0.5f, 0, -0.5f}),
        t.TransformPoint({0.5f, 0, 0.5f}), t.TransformPoint({-0.5f, 0, 0.5f})};
    nk::NavMeshBuilder builder;
    // The two triangles share the diagonal from corner 0 to corner 2.
    const std::array<int, 6> triangles = {0, 1, 2, 0, 2, 3};
    builder.AddGround(corners, triangles);
    nk::AddWallObstacles(builder, mapRoot, nk::LayerMask::Bit(Core::GameLayers::kWall));
    nk::NavMeshSettings settings;
    // The player's capsule (0.3) and a little room, so that planned walks do not scrape walls.
    settings.agentRadius = 0.4f;
    std::unique_ptr<nk::NavMesh> mesh = builder.Build(settings);
    // Emptied before the mesh is checked, so that a failed bake does not leave the previous map's
    // floor behind.
    grid = WalkGrid();
    if (!mesh) return false;

    // The grid covers the upright bounding box of the corners. Under a turned ground some cells
    // fall off the floor, and the mesh sampling below leaves those unwalkable.
    nk::Vec3 lo = corners[0], hi = corners[0];
    for (nk::Vec3 c : corners) {
        lo = nk::Vec3::Min(lo, c);
        hi = nk::Vec3::Max(hi, c);
    }
    // Rounded up so the far edge is covered: 10.1 units make 40.4 cells, hence 41.
    const int width = static_cast<int>(std::ceil((hi.x - lo.x) / kSightCell));
    const int depth = static_cast<int>(std::ceil((hi.z - lo.z) / kSightCell));
    grid = WalkGrid({lo.x, lo.z}, kSightCell, width, depth);
    const std::vector<WallBox> walls = StandingWalls(mapRoot);
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            const Cell c{x, z};
            const nk::Vec2 centre = grid.Centre(c);
            nk::Vec3 onMesh;
            // The sample may return a mesh point off to the side, up to 0.2 away. Only one within
            // 0.05 of the centre on the flat counts, or the floor would grow past the room kept
            // from the walls.
            const bool onFloor = mesh->SamplePosition({centre.x, lo.y, centre.y}, 0.2f, onMesh) &&
                                 (Flat(onMesh) - centre).Length() < 0.05f;
            grid.SetWalkable(c, onFloor);
            // Set apart from walkable: a cell close beside a wall is neither walkable nor opaque,
            // so sight crosses it though no path does.
            grid.SetOpaque(c, InsideWall(walls, centre));
        }
    }
    return true;
}

void ReadViewCones(const Core::MapController& map, std::vector<ViewCone>& cones) {
    cones.clear();
    for (const nk::Ref<nk::GameObject>& enemy : map.GetAllLiveEnemyList()) {
        if (!enemy) continue;
        const Core::EnemyBase* base = enemy->GetComponent<Core::EnemyBase>();
        if (!base || base->IsDeath()) continue;
        ViewCone cone;
        if (const auto* guard = dynamic_cast<const Core::NormalEnemyController*>(base)) {
            // viewAngle is the full opening, while the cone keeps the angle to either side of its
            // facing: 90 becomes 45.
            cone.halfAngle = guard->viewAngle * 0.5f;
            cone.reach = guard->viewDistance;
        } else if (const auto* boss = dynamic_cast<const Core::BossEnemyController*>(base)) {
            cone.halfAngle = boss->viewAngle * 0.5f;
            cone.reach = boss->viewDistance;
            cone.sturdy = true;
        } else {
            continue;  // the bonus enemies see nothing: they run
        }
        cone.watcher = enemy.get();
        cone.apex = Flat(enemy->transform().position());
        // Normalised after flattening, because the cone's angle test reads the dot product with it
        // as a cosine.
        cone.facing = Flat(enemy->transform().forward()).Normalized();
        cones.push_back(cone);
    }
}

}  // namespace Autoplay
