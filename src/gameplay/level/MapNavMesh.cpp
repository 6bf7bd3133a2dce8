/*
 * Turns a map's scaled ground plane and its wall boxes into the input of one navigation mesh
 * build, and returns the build's own result.
 */
#include "gameplay/level/MapNavMesh.h"

#include <array>

#include "core/GameLayers.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/WallObstacles.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"

namespace Core {

bool BuildMapNavMesh(const nk::GameObject& mapRoot, const nk::GameObject& ground) {
    // The ground is the unit plane, scaled and placed by its transform.
    const nk::Transform& t = ground.transform();
    // At scale 20 and no rotation, local -0.5 to 0.5 becomes 10 units either side of the ground's
    // position.
    const std::array<nk::Vec3, 4> corners = {
        t.TransformPoint({-0.5f, 0, -0.5f}), t.TransformPoint({0.5f, 0, -0.5f}),
        t.TransformPoint({0.5f, 0, 0.5f}), t.TransformPoint({-0.5f, 0, 0.5f})};
    // Both triangles share the diagonal 0-2, so the corners must stay in order round the edge.
    const std::array<int, 6> triangles = {0, 1, 2, 0, 2, 3};
    nk::NavMeshBuilder builder;
    builder.AddGround(corners, triangles);
    nk::AddWallObstacles(builder, mapRoot, nk::LayerMask::Bit(GameLayers::kWall));
    return nk::Engine::Instance().Use<nk::NavigationSystem>().Build(builder);
}

}  // namespace Core
