#pragma once
// A built navigation mesh: the walkable polygons of one map and the path queries on
// them. Made by NavMeshBuilder; the navigation system owns the current one.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/navigation/NavMeshSettings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace nk {

enum class NavPathStatus {
    Complete,  // ends at the requested point
    Partial,   // the point can't be reached; ends where the walkable area comes closest
    Invalid,   // no path at all
};

// Polygon handle, as Detour numbers them (32-bit refs).
using NavPolyRef = uint32_t;

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The nearest point of the mesh within `maxDistance` across (and an agent height up or
    // down) of `point`.
    bool SamplePosition(Vec3 point, float maxDistance, Vec3& onMesh) const;

    // Corners of the shortest walk from `from` to `to`, both first moved onto the mesh
    // within snapDistance; the first corner is the start, the last the end. Reuses the
    // capacity of `corners`.
    NavPathStatus CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    const NavMeshSettings& settings() const { return settings_; }
    int polygonCount() const { return polygonCount_; }
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }
    double buildMilliseconds() const { return buildMilliseconds_; }

    // The polygon under the nearest mesh point within snapDistance, or 0.
    NavPolyRef FindNearest(Vec3 point, Vec3& onMesh) const;

    // Longest polygon path a query returns; longer walks stop where the buffer ends.
    static constexpr int kMaxPathPolygons = 512;

private:
    friend class NavMeshBuilder;
    friend class NavMeshAgent;
    NavMesh() = default;

    // A polygon path into the mesh's scratch buffer; `end` is moved to where it stops.
    NavPathStatus FindPolygonPath(NavPolyRef startRef, Vec3 start, NavPolyRef endRef, Vec3& end,
                                  const NavPolyRef*& path, int& count) const;
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter* filter() const { return filter_.get(); }

    NavMeshSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygonCount_ = 0;
    Vec3 boundsMin_, boundsMax_;
    double buildMilliseconds_ = 0;
    // Queries run on the main thread only, so one scratch buffer serves every caller.
    mutable std::vector<NavPolyRef> pathScratch_;
    mutable std::vector<float> straightScratch_;
};

}  // namespace nk
