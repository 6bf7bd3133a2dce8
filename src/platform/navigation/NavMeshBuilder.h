#pragma once
// Collects a map's walkable ground and its obstacle boxes (the solid walls) and bakes
// them into a NavMesh. Keep the builder to bake the same map again after a change.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/navigation/NavMesh.h"

namespace nk {

class NavMeshBuilder {
public:
    // Walkable ground as triangles (three indices each, either winding); triangles
    // steeper than the agent's slope limit are left out.
    void AddGround(std::span<const Vec3> vertices, std::span<const int> indices);
    // A flat rectangle of ground at height `y` between two corners on the x-z plane.
    void AddGroundRect(Vec2 minXZ, Vec2 maxXZ, float y);
    // A solid box, as a box collider sees it: world centre, half extents along its own
    // axes, world rotation. Nothing under or on top of it is walkable.
    void AddObstacleBox(Vec3 center, Vec3 halfExtents, Quat rotation);
    void Clear();

    size_t groundTriangleCount() const { return indices_.size() / 3; }
    size_t obstacleCount() const { return boxes_.size(); }

    // The baked mesh, or null with `error` saying why (no ground, nothing walkable left).
    std::unique_ptr<NavMesh> Build(const NavMeshSettings& settings,
                                   std::string* error = nullptr) const;

private:
    class Bake;  // the steps of one Build
    struct Box {
        Vec3 center;
        Vec3 halfExtents;
        Quat rotation;
    };
    std::vector<float> vertices_;  // x, y, z
    std::vector<int> indices_;
    std::vector<Box> boxes_;
};

}  // namespace nk
