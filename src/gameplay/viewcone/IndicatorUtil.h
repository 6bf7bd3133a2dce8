#pragma once
// Builds a guard's view cone: a floor fan that stops at the first wall in every
// direction and wraps around wall corners. Corners are collected once per map; every
// frame each guard casts three rays per corner inside its cone plus the two edge
// triples, sorts the ray ends by angle and rewrites its cone mesh as a fan.
// The guards themselves draw only what lies within their view distance (the material cuts
// the fan there), so they take the `WithinView` rays: the same cone within that distance
// from a few dozen rays instead of three for every corner of the map.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/physics/RayFan.h"

namespace nk {
class Mesh;
class MeshFilter;
class Transform;
}  // namespace nk

namespace Core {

// How a cone casts its rays.
enum class ConeRays {
    Plain,     // every ray through PhysicsWorld::Raycast: the reference the others must match
    Gathered,  // the same rays against the walls gathered once per cone
    // Only the walls that reach into the view distance, three rays at each of their corners
    // and where their faces cross, and one every kArcStep degrees; what lies beyond them ends
    // far outside the view. Within the view distance the fan is the floor the guard sees.
    WithinView,
};

// A wall box cut at the eye's height (0 for a box given relative to the eye), for
// ConeRays::WithinView: an upright box's four corners
// in turn round its outline; a tilted one gives its eight corners, and no outline.
struct WallOutline {
    std::array<nk::Vec3, 8> corners;
    int count = 0;
    bool upright = false;
    nk::Vec3 min, max;  // the corners' bounds
    static WallOutline Of(const nk::WorldShape& box, float eyeY);
};

// Working arrays a cone rebuild fills; the owner keeps them so frames don't allocate.
struct ViewConeBuffers {
    std::vector<nk::Vec3> points;  // apex first, then the sorted ray ends, relative to the apex
    std::vector<uint64_t> order;   // sort keys with their points' indices
    std::vector<uint64_t> sortScratch;
    std::vector<nk::Vec3> unsorted;  // the points as they were before the sort
    std::vector<nk::Vec3> vertices;
    std::vector<nk::Vec2> uvs;
    std::vector<uint32_t> indices;
    // The mesh last written and its version then: while it still has that version it holds
    // the fan's triangles for as many points as it has vertices.
    const nk::Mesh* fanMesh = nullptr;
    uint64_t fanVersion = 0;
    // The walls gathered around the apex once per rebuild, for all of its rays.
    nk::RayFan walls;
    std::vector<WallOutline> outlines;  // WithinView: the gathered boxes' outlines, from the eye
    std::vector<nk::Vec3> aims;         // WithinView: their corners and crossings, from the eye
    // Room for cones of up to `count` points, apex included: the most a wall point list
    // can give, so that no frame allocates, however the guard turns.
    void Reserve(size_t count);

    ConeRays rays = ConeRays::Gathered;
};

class IndicatorUtil {
public:
    static constexpr float kRayReach = 100.f;
    static constexpr float kSideRayOffset = 0.1f;  // degrees each side of an aimed ray
    // WithinView: the most degrees between two rays (under 120, so that the line between two
    // ends out at twice the view distance stays beyond it; round walls are drawn in steps of
    // this).
    static constexpr float kArcStep = 15.f;

    // Floor corners of the walls' meshes in world space (each distinct point once), lifted
    // to the view height; vertices above the ground's height (wall tops) are dropped.
    static std::vector<nk::Vec3> CollectWallPointList(std::span<nk::MeshFilter* const> walls,
                                                      const nk::Transform& ground,
                                                      float viewMeshHeight);

    // Rewrites `filter`'s mesh with the cone seen from `origin` along `parent`'s forward.
    static void RefreashViewQuad(const std::vector<nk::Vec3>& wallPointList,
                                 const nk::Transform& parent, nk::Vec3 origin, float viewAngle,
                                 float viewDistance, const nk::Transform& viewQuad,
                                 nk::MeshFilter& filter, ViewConeBuffers& buffers,
                                 float rayReach = kRayReach);

    // The sorted ray ends (no apex) into `out`, which is cleared first.
    static void GetObstaclePointList(const std::vector<nk::Vec3>& wallPointList, nk::Vec3 position,
                                     nk::Vec3 forward, float viewAngle, float viewDistance,
                                     std::vector<nk::Vec3>& out, ViewConeBuffers& buffers,
                                     float rayReach = kRayReach);

    // A guard's sight: `target` within `viewDistance` of `eye`, at most half `viewAngle` off
    // its facing (the edges count as inside), and no wall on a ray of the full sight's
    // length toward it, so a wall just behind the target hides it too.
    static bool Sees(const nk::Transform& eye, nk::Vec3 target, float viewAngle,
                     float viewDistance);
    // How near `target` stands to the cone from outside it, over the floor: 1 on its edge
    // (or inside it, for a target the sight misses), falling to 0 at `warnDistance` from it;
    // 0 farther away or with a wall between the eye and the target. At most one ray, only
    // within `warnDistance`.
    static float Nearness(const nk::Transform& eye, nk::Vec3 target, float viewAngle,
                          float viewDistance, float warnDistance);

    // Ends of the rays along `dir` and 0.1 degrees to either side; a ray that meets no
    // wall ends at origin + direction * viewMaxDistance.
    static std::array<nk::Vec3, 3> CheckObstaclePointByDir(nk::Vec3 dir, nk::Vec3 origin,
                                                           float viewMaxDistance,
                                                           float rayReach = kRayReach);
    // The same against walls gathered around `origin`.
    static std::array<nk::Vec3, 3> CheckObstaclePointByDir(nk::Vec3 dir, const nk::RayFan& walls,
                                                           float viewMaxDistance,
                                                           float rayReach = kRayReach);

    // Orders points by their signed angle from `forward` around `origin`: left edge first,
    // clockwise seen from above.
    static void Sort(nk::Vec3 origin, std::vector<nk::Vec3>& list, nk::Vec3 forward,
                     ViewConeBuffers& buffers);
    // Grows with the signed angle from `forward` to the point, positive to the right: from
    // -2 (behind, on the left) through 0 (ahead) to 2 (behind).
    static float SortKey(nk::Vec3 origin, nk::Vec3 point, nk::Vec3 forward);

    // Fan mesh around pointList[0] in `viewQuad`'s local space; uv = local (x, z). The points
    // are relative to `origin` (world).
    static void CreateMesh(const std::vector<nk::Vec3>& pointList, nk::Vec3 origin,
                           const nk::Transform& viewQuad, nk::MeshFilter& filter,
                           ViewConeBuffers& buffers);

private:
    // GetObstaclePointList's ray ends relative to `position`.
    static void GetPointsFromEye(const std::vector<nk::Vec3>& wallPointList, nk::Vec3 position,
                                 nk::Vec3 forward, float viewAngle, float viewDistance,
                                 std::vector<nk::Vec3>& out, ViewConeBuffers& buffers,
                                 float rayReach);
    // Its ray ends for ConeRays::WithinView, unsorted.
    static void GetPointsWithinView(nk::Vec3 position, nk::Vec3 forward, float viewAngle,
                                    float viewDistance, std::vector<nk::Vec3>& out,
                                    ViewConeBuffers& buffers, float rayReach);
};

}  // namespace Core
