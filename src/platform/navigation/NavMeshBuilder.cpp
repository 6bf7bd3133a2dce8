#include "platform/navigation/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace nk {
namespace {

// Detour rejects polygons whose flags the filter doesn't include; every walkable polygon
// carries this one.
constexpr unsigned short kWalkableFlag = 1;

class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty()) error.assign(msg, static_cast<size_t>(len));
    }
};

struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Convex outline of the box seen from above (x, z), as Recast's (x, y, z) polygon.
std::vector<float> Footprint(Vec3 center, Vec3 half, Quat rotation, float& minY, float& maxY) {
    std::array<Vec2, 8> pts;
    minY = 1e30f;
    maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                   (i & 4) ? half.z : -half.z};
        Vec3 p = center + rotation * local;
        pts[i] = {p.x, p.z};
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::sort(pts.begin(), pts.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Monotone chain; collinear points are dropped.
    std::array<Vec2, 16> hull;
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 1e-7f) --k;
        hull[k++] = pts[i];
    }
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 1e-7f) --k;
        hull[k++] = pts[i];
    }
    std::vector<float> poly;
    for (int i = 0; i < k - 1; ++i) poly.insert(poly.end(), {hull[i].x, 0.f, hull[i].y});
    return poly;
}

std::unique_ptr<NavMesh> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return nullptr;
}

}  // namespace

void NavMeshBuilder::AddGround(std::span<const Vec3> vertices, std::span<const int> indices) {
    int base = static_cast<int>(vertices_.size() / 3);
    for (Vec3 v : vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        for (size_t j = 0; j < 3; ++j) indices_.push_back(base + indices[i + j]);
}

void NavMeshBuilder::AddGroundRect(Vec2 minXZ, Vec2 maxXZ, float y) {
    const Vec3 corners[] = {
        {minXZ.x, y, minXZ.y}, {maxXZ.x, y, minXZ.y}, {maxXZ.x, y, maxXZ.y}, {minXZ.x, y, maxXZ.y}};
    const int tris[] = {0, 2, 1, 0, 3, 2};
    AddGround(corners, tris);
}

void NavMeshBuilder::AddObstacleBox(Vec3 center, Vec3 halfExtents, Quat rotation) {
    boxes_.push_back(
        {center,
         {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)},
         rotation.Normalized()});
}

void NavMeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
    boxes_.clear();
}

std::unique_ptr<NavMesh> NavMeshBuilder::Build(const NavMeshSettings& s, std::string* error) const {
    auto started = std::chrono::steady_clock::now();
    const int vertexCount = static_cast<int>(vertices_.size() / 3);
    const int triCount = static_cast<int>(indices_.size() / 3);
    if (triCount == 0) return Fail(error, "navigation mesh: no ground");
    for (int index : indices_)
        if (index < 0 || index >= vertexCount)
            return Fail(error, "navigation mesh: ground index out of range");
    if (s.cellSize <= 0 || s.cellHeight <= 0)
        return Fail(error, "navigation mesh: cell size must be positive");

    const float cs = s.cellSize, ch = s.cellHeight;
    const int walkableHeight = std::max(1, static_cast<int>(std::ceil(s.agentHeight / ch)));
    const int walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentMaxClimb / ch)));
    const int walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / cs)));

    float bmin[3], bmax[3];
    rcCalcBounds(vertices_.data(), vertexCount, bmin, bmax);
    // Put the lowest floor half a cell into a voxel row: its spans then end exactly half a
    // cell above it whatever rounding does, and that known offset is taken off at the end.
    bmin[1] -= 1.5f * ch;
    bmax[1] += s.agentHeight + ch;
    int width = 0, height = 0;
    rcCalcGridSize(bmin, bmax, cs, &width, &height);

    BuildContext ctx;
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, cs, ch))
        return Fail(error, "navigation mesh: out of memory for the heightfield");

    // Ground comes in as walkable whichever way it winds, as long as it is flat enough.
    std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
    const float minNormalY = std::cos(s.agentMaxSlope * kDeg2Rad);
    for (int t = 0; t < triCount; ++t) {
        const float* a = &vertices_[indices_[t * 3] * 3];
        const float* b = &vertices_[indices_[t * 3 + 1] * 3];
        const float* c = &vertices_[indices_[t * 3 + 2] * 3];
        Vec3 n = Vec3::Cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                             {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
        float len = n.Length();
        if (len > 1e-12f && std::fabs(n.y) / len > minNormalY) areas[t] = RC_WALKABLE_AREA;
    }
    if (!rcRasterizeTriangles(&ctx, vertices_.data(), vertexCount, indices_.data(), areas.data(),
                              triCount, *solid, walkableClimb))
        return Fail(error, "navigation mesh: rasterising failed: " + ctx.error);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf))
        return Fail(error, "navigation mesh: compacting failed: " + ctx.error);
    solid.reset();

    // Obstacles are cut out of the floor instead of rasterised, so their tops can never
    // become walkable islands. A floor is blocked from an agent height below the box's
    // bottom (no head room) up to its top.
    for (const Box& box : boxes_) {
        float minY = 0, maxY = 0;
        std::vector<float> outline =
            Footprint(box.center, box.halfExtents, box.rotation, minY, maxY);
        if (outline.size() < 9) continue;  // degenerate from above: blocks nothing
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3),
                             minY - s.agentHeight, maxY, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf))
        return Fail(error, "navigation mesh: eroding failed: " + ctx.error);
    const int minRegion = std::max(1, static_cast<int>(s.minRegionArea / (cs * cs)));
    const int mergeRegion = std::max(minRegion, static_cast<int>(2.f / (cs * cs)));
    if (!rcBuildRegions(&ctx, *chf, 0, minRegion, mergeRegion))
        return Fail(error, "navigation mesh: regions failed: " + ctx.error);

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    const int maxEdgeCells = static_cast<int>(12.f / cs);
    if (!contours || !rcBuildContours(&ctx, *chf, 1.3f, maxEdgeCells, *contours))
        return Fail(error, "navigation mesh: contours failed: " + ctx.error);
    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *poly))
        return Fail(error, "navigation mesh: polygons failed: " + ctx.error);
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cs * 6.f, ch, *detail))
        return Fail(error, "navigation mesh: detail failed: " + ctx.error);
    chf.reset();
    contours.reset();
    if (poly->npolys == 0) return Fail(error, "navigation mesh: nothing walkable");
    if (poly->nverts >= 0xffff) return Fail(error, "navigation mesh: too many vertices");

    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    // Take off the half cell set up above; Recast lifts detail vertices by one more cell.
    const float polyLift = 0.5f * ch, detailLift = 1.5f * ch;
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= detailLift;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.bmin[1] -= polyLift;
    params.bmax[1] -= polyLift;
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail(error, "navigation mesh: packing failed");

    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = s;
    mesh->mesh_ = dtAllocNavMesh();
    if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a refused tile stays the caller's
        return Fail(error, "navigation mesh: Detour refused the data");
    }
    mesh->query_ = dtAllocNavMeshQuery();
    if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, s.maxSearchNodes)))
        return Fail(error, "navigation mesh: query set-up failed");
    mesh->filter_ = std::make_unique<dtQueryFilter>();
    mesh->filter_->setIncludeFlags(kWalkableFlag);
    mesh->filter_->setExcludeFlags(0);
    mesh->polygonCount_ = poly->npolys;
    mesh->boundsMin_ = {params.bmin[0], params.bmin[1], params.bmin[2]};
    mesh->boundsMax_ = {params.bmax[0], params.bmax[1], params.bmax[2]};
    mesh->pathScratch_.resize(NavMesh::kMaxPathPolygons);
    mesh->straightScratch_.resize(NavMesh::kMaxPathPolygons * 3);
    mesh->buildMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    return mesh;
}

}  // namespace nk
