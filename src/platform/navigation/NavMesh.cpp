/*
 * Answers point and path queries on a built mesh through Detour. A path query first snaps both
 * ends to polygons, then finds the chain of polygons between them, then pulls that chain into
 * corner points. The polygon and corner buffers are shared by the queries, so a result that points
 * into them must be used or copied before the next path query.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace nk {

// pathScratch_ is handed to Detour directly as an array of its refs, so the two types must be
// identical.
static_assert(std::is_same_v<NavPolyRef, dtPolyRef>,
              "Detour must be built with 32-bit polygon refs");

// The query refers to the mesh and so goes first. The destructor is defined here because
// destroying filter_ needs the full dtQueryFilter type, which the header only declares.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

namespace {

float AcrossDistance(const float* a, Vec3 b) {
    float dx = a[0] - b.x, dz = a[2] - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool NavMesh::SamplePosition(Vec3 point, float maxDistance, Vec3& onMesh) const {
    if (maxDistance < 0) return false;
    const float c[3] = {point.x, point.y, point.z};
    // Half sizes of the search box; the height is at least agentHeight, so a small maxDistance
    // still finds ground a little above or below.
    const float ext[3] = {maxDistance, std::max(maxDistance, settings_.agentHeight), maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing counts as success in Detour, with ref left at 0, so both are checked.
    if (dtStatusFailed(query_->findNearestPoly(c, ext, filter_.get(), &ref, nearest)) || !ref)
        return false;
    // The box reaches further at its corners than maxDistance: with a limit of 2, a point 1.5 off
    // in both x and z is 2.12 away and is refused.
    if (AcrossDistance(nearest, point) > maxDistance) return false;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return true;
}

NavPolyRef NavMesh::FindNearest(Vec3 point, Vec3& onMesh) const {
    const float snap = settings_.snapDistance;
    const float c[3] = {point.x, point.y, point.z};
    const float ext[3] = {snap, std::max(snap, settings_.agentHeight), snap};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(c, ext, filter_.get(), &ref, nearest)) || !ref)
        return 0;
    if (AcrossDistance(nearest, point) > snap) return 0;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return ref;
}

NavPathStatus NavMesh::FindPolygonPath(NavPolyRef startRef, Vec3 start, NavPolyRef endRef,
                                       Vec3& end, const NavPolyRef*& path, int& count) const {
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    count = 0;
    // `path` borrows the scratch buffer, which must already have room for kMaxPathPolygons refs.
    path = pathScratch_.data();
    dtStatus status = query_->findPath(startRef, endRef, s, e, filter_.get(), pathScratch_.data(),
                                       &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) {
        count = 0;
        return NavPathStatus::Invalid;
    }
    if (pathScratch_[count - 1] == endRef) return NavPathStatus::Complete;
    // Unreachable (or longer than the buffer): stop where the last polygon comes closest.
    float closest[3];
    // Should this fail, `end` stays at the requested point.
    if (dtStatusSucceed(query_->closestPointOnPoly(pathScratch_[count - 1], e, closest, nullptr)))
        end = {closest[0], closest[1], closest[2]};
    return NavPathStatus::Partial;
}

NavPathStatus NavMesh::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    // Cleared before any early return, so an Invalid result always comes with no corners.
    corners.clear();
    Vec3 start, end;
    NavPolyRef startRef = FindNearest(from, start);
    NavPolyRef endRef = FindNearest(to, end);
    if (!startRef || !endRef) return NavPathStatus::Invalid;
    const NavPolyRef* path = nullptr;
    int count = 0;
    NavPathStatus status = FindPolygonPath(startRef, start, endRef, end, path, count);
    if (status == NavPathStatus::Invalid) return status;
    const float s[3] = {start.x, start.y, start.z};
    // Read only now, because FindPolygonPath may have moved `end` to the reachable point.
    const float e[3] = {end.x, end.y, end.z};
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(s, e, path, count, straightScratch_.data(), nullptr,
                                                nullptr, &cornerCount, kMaxPathPolygons)))
        return NavPathStatus::Invalid;
    for (int i = 0; i < cornerCount; ++i)
        corners.push_back(
            {straightScratch_[i * 3], straightScratch_[i * 3 + 1], straightScratch_[i * 3 + 2]});
    return status;
}

}  // namespace nk
