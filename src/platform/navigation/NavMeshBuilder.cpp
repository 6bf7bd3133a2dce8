#include "platform/navigation/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace nk {
namespace {

// Detour rejects polygons whose flags the filter doesn't include; every walkable polygon
// carries this one.
constexpr unsigned short kWalkableFlag = 1;
// The lowest floor sits this many cell heights above the bottom of the grid: half a cell
// into a voxel row, so its spans end exactly half a cell above it whatever rounding does.
constexpr float kFloorLiftCells = 1.5f;
// What comes off the heights again: polygons stand half a cell high, and Recast lifts the
// detail vertices by one more cell.
constexpr float kPolygonLiftCells = 0.5f;
constexpr float kDetailLiftCells = 1.5f;
// One tile covers the whole map, so there is no border to keep between tiles.
constexpr int kNoTileBorder = 0;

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

// One Build: Recast's pipeline, one step each, every step keeping what the next one reads.
// A failing step leaves its reason in error().
class NavMeshBuilder::Bake {
public:
    Bake(const NavMeshBuilder& source, const NavMeshSettings& settings)
        : source_(source), s_(settings) {}

    std::unique_ptr<NavMesh> Run() {
        if (!CheckInput() || !Rasterise() || !Compact() || !Regions() || !Contours() ||
            !PolygonMesh() || !DetailMesh() || !PackTile())
            return nullptr;
        return OpenInDetour();
    }
    const std::string& error() const { return error_; }

private:
    bool Fail(std::string message) {
        error_ = "navigation mesh: " + std::move(message);
        return false;
    }
    std::string Why() const { return ctx_.error; }

    bool CheckInput();
    bool Rasterise();
    bool Compact();
    void CutObstacles();
    bool Regions();
    bool Contours();
    bool PolygonMesh();
    bool DetailMesh();
    bool PackTile();
    std::unique_ptr<NavMesh> OpenInDetour();

    const NavMeshBuilder& source_;
    const NavMeshSettings& s_;
    BuildContext ctx_;
    std::string error_;
    int vertexCount_ = 0, triCount_ = 0;
    // The agent in voxels.
    int walkableHeight_ = 0, walkableClimb_ = 0, walkableRadius_ = 0;
    RecastPtr<rcHeightfield> solid_;
    RecastPtr<rcCompactHeightfield> open_;
    RecastPtr<rcContourSet> contours_;
    RecastPtr<rcPolyMesh> poly_;
    RecastPtr<rcPolyMeshDetail> detail_;
    unsigned char* tile_ = nullptr;  // Detour's to free once handed over
    int tileSize_ = 0;
    Vec3 boundsMin_, boundsMax_;
};

bool NavMeshBuilder::Bake::CheckInput() {
    vertexCount_ = static_cast<int>(source_.vertices_.size() / 3);
    triCount_ = static_cast<int>(source_.indices_.size() / 3);
    if (triCount_ == 0) return Fail("no ground");
    for (int index : source_.indices_)
        if (index < 0 || index >= vertexCount_) return Fail("ground index out of range");
    if (s_.cellSize <= 0 || s_.cellHeight <= 0) return Fail("cell size must be positive");
    if (s_.maxVertsPerPolygon < 3 || s_.maxVertsPerPolygon > DT_VERTS_PER_POLYGON)
        return Fail("polygons take 3 to " + std::to_string(DT_VERTS_PER_POLYGON) + " corners");
    walkableHeight_ = std::max(1, static_cast<int>(std::ceil(s_.agentHeight / s_.cellHeight)));
    walkableClimb_ = std::max(0, static_cast<int>(std::floor(s_.agentMaxClimb / s_.cellHeight)));
    walkableRadius_ = std::max(0, static_cast<int>(std::ceil(s_.agentRadius / s_.cellSize)));
    return true;
}

// The ground into a voxel heightfield: flat enough triangles walkable whichever way they
// wind, then spans an agent cannot stand on (ledges, no head room) dropped.
bool NavMeshBuilder::Bake::Rasterise() {
    const float cs = s_.cellSize, ch = s_.cellHeight;
    const std::vector<float>& vertices = source_.vertices_;
    const std::vector<int>& indices = source_.indices_;
    float bmin[3], bmax[3];
    rcCalcBounds(vertices.data(), vertexCount_, bmin, bmax);
    bmin[1] -= kFloorLiftCells * ch;
    bmax[1] += s_.agentHeight + ch;
    int width = 0, height = 0;
    rcCalcGridSize(bmin, bmax, cs, &width, &height);
    solid_.reset(rcAllocHeightfield());
    if (!solid_ || !rcCreateHeightfield(&ctx_, *solid_, width, height, bmin, bmax, cs, ch))
        return Fail("out of memory for the heightfield");

    std::vector<unsigned char> areas(triCount_, RC_NULL_AREA);
    const float minNormalY = std::cos(s_.agentMaxSlope * kDeg2Rad);
    for (int t = 0; t < triCount_; ++t) {
        const float* a = &vertices[indices[t * 3] * 3];
        const float* b = &vertices[indices[t * 3 + 1] * 3];
        const float* c = &vertices[indices[t * 3 + 2] * 3];
        Vec3 n = Vec3::Cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                             {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
        float len = n.Length();
        if (len > 1e-12f && std::fabs(n.y) / len > minNormalY) areas[t] = RC_WALKABLE_AREA;
    }
    if (!rcRasterizeTriangles(&ctx_, vertices.data(), vertexCount_, indices.data(), areas.data(),
                              triCount_, *solid_, walkableClimb_))
        return Fail("rasterising failed: " + Why());
    rcFilterLedgeSpans(&ctx_, walkableHeight_, walkableClimb_, *solid_);
    rcFilterWalkableLowHeightSpans(&ctx_, walkableHeight_, *solid_);
    return true;
}

// The open space above the solid spans, with the obstacles cut out of it.
bool NavMeshBuilder::Bake::Compact() {
    open_.reset(rcAllocCompactHeightfield());
    if (!open_ ||
        !rcBuildCompactHeightfield(&ctx_, walkableHeight_, walkableClimb_, *solid_, *open_))
        return Fail("compacting failed: " + Why());
    solid_.reset();
    CutObstacles();
    return true;
}

// Obstacles are cut out of the floor instead of rasterised, so their tops can never become
// walkable islands. A floor is blocked from an agent height below the box's bottom (no head
// room) up to its top.
void NavMeshBuilder::Bake::CutObstacles() {
    for (const Box& box : source_.boxes_) {
        float minY = 0, maxY = 0;
        std::vector<float> outline =
            Footprint(box.center, box.halfExtents, box.rotation, minY, maxY);
        if (outline.size() < 9) continue;  // degenerate from above: blocks nothing
        rcMarkConvexPolyArea(&ctx_, outline.data(), static_cast<int>(outline.size() / 3),
                             minY - s_.agentHeight, maxY, RC_NULL_AREA, *open_);
    }
}

// The walkable area shrunk by the agent's radius and split into simple regions.
bool NavMeshBuilder::Bake::Regions() {
    if (!rcErodeWalkableArea(&ctx_, walkableRadius_, *open_) ||
        !rcBuildDistanceField(&ctx_, *open_))
        return Fail("eroding failed: " + Why());
    const float cellArea = s_.cellSize * s_.cellSize;
    const int minRegion = std::max(1, static_cast<int>(s_.minRegionArea / cellArea));
    const int mergeRegion = std::max(minRegion, static_cast<int>(s_.mergeRegionArea / cellArea));
    if (!rcBuildRegions(&ctx_, *open_, kNoTileBorder, minRegion, mergeRegion))
        return Fail("regions failed: " + Why());
    return true;
}

// Each region's outline, simplified.
bool NavMeshBuilder::Bake::Contours() {
    contours_.reset(rcAllocContourSet());
    const int maxEdgeCells = static_cast<int>(s_.maxEdgeLength / s_.cellSize);
    if (!contours_ ||
        !rcBuildContours(&ctx_, *open_, s_.maxSimplificationError, maxEdgeCells, *contours_))
        return Fail("contours failed: " + Why());
    return true;
}

// The outlines as convex polygons, every walkable one flagged for the query filter.
bool NavMeshBuilder::Bake::PolygonMesh() {
    poly_.reset(rcAllocPolyMesh());
    if (!poly_ || !rcBuildPolyMesh(&ctx_, *contours_, s_.maxVertsPerPolygon, *poly_))
        return Fail("polygons failed: " + Why());
    contours_.reset();
    for (int i = 0; i < poly_->npolys; ++i)
        poly_->flags[i] = poly_->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    return true;
}

// Heights across each polygon, sampled from the voxels, so agents follow the floor; they
// come down by the lift the grid was set up with.
bool NavMeshBuilder::Bake::DetailMesh() {
    detail_.reset(rcAllocPolyMeshDetail());
    if (!detail_ ||
        !rcBuildPolyMeshDetail(&ctx_, *poly_, *open_, s_.cellSize * s_.detailSampleDistance,
                               s_.cellHeight * s_.detailSampleMaxError, *detail_))
        return Fail("detail failed: " + Why());
    open_.reset();
    if (poly_->npolys == 0) return Fail("nothing walkable");
    if (poly_->nverts >= 0xffff) return Fail("too many vertices");
    for (int i = 0; i < detail_->nverts; ++i)
        detail_->verts[i * 3 + 1] -= kDetailLiftCells * s_.cellHeight;
    return true;
}

// The polygons and heights as one Detour tile.
bool NavMeshBuilder::Bake::PackTile() {
    const float ch = s_.cellHeight;
    const rcPolyMesh& poly = *poly_;
    const rcPolyMeshDetail& detail = *detail_;
    dtNavMeshCreateParams params{};
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = poly.polys;
    params.polyAreas = poly.areas;
    params.polyFlags = poly.flags;
    params.polyCount = poly.npolys;
    params.nvp = poly.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    params.walkableHeight = s_.agentHeight;
    params.walkableRadius = s_.agentRadius;
    params.walkableClimb = s_.agentMaxClimb;
    rcVcopy(params.bmin, poly.bmin);
    rcVcopy(params.bmax, poly.bmax);
    params.bmin[1] -= kPolygonLiftCells * ch;
    params.bmax[1] -= kPolygonLiftCells * ch;
    params.cs = s_.cellSize;
    params.ch = ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &tile_, &tileSize_)) return Fail("packing failed");
    boundsMin_ = {params.bmin[0], params.bmin[1], params.bmin[2]};
    boundsMax_ = {params.bmax[0], params.bmax[1], params.bmax[2]};
    return true;
}

// The tile as the mesh the agents walk on, with a query over it.
std::unique_ptr<NavMesh> NavMeshBuilder::Bake::OpenInDetour() {
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = s_;
    mesh->mesh_ = dtAllocNavMesh();
    if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(tile_, tileSize_, DT_TILE_FREE_DATA))) {
        dtFree(tile_);  // a refused tile stays the caller's
        Fail("Detour refused the data");
        return nullptr;
    }
    mesh->query_ = dtAllocNavMeshQuery();
    if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, s_.maxSearchNodes))) {
        Fail("query set-up failed");
        return nullptr;
    }
    mesh->filter_ = std::make_unique<dtQueryFilter>();
    mesh->filter_->setIncludeFlags(kWalkableFlag);
    mesh->filter_->setExcludeFlags(0);
    mesh->polygonCount_ = poly_->npolys;
    mesh->boundsMin_ = boundsMin_;
    mesh->boundsMax_ = boundsMax_;
    mesh->pathScratch_.resize(NavMesh::kMaxPathPolygons);
    mesh->straightScratch_.resize(NavMesh::kMaxPathPolygons * 3);
    return mesh;
}

std::unique_ptr<NavMesh> NavMeshBuilder::Build(const NavMeshSettings& settings,
                                               std::string* error) const {
    const auto started = std::chrono::steady_clock::now();
    Bake bake(*this, settings);
    std::unique_ptr<NavMesh> mesh = bake.Run();
    if (!mesh) {
        if (error) *error = bake.error();
        return nullptr;
    }
    mesh->buildMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    return mesh;
}

}  // namespace nk
