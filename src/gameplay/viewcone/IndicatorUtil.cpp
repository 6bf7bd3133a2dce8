#include "gameplay/viewcone/IndicatorUtil.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "core/GameLayers.h"
#include "platform/engine/Engine.h"
#include "platform/math/Quat.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"

namespace Core {
using nk::Quat;
using nk::Vec2;
using nk::Vec3;

namespace {

struct ExactHash {
    size_t operator()(const Vec3& v) const {
        size_t h = std::bit_cast<uint32_t>(v.x);
        h = h * 1000003u ^ std::bit_cast<uint32_t>(v.y);
        return h * 1000003u ^ std::bit_cast<uint32_t>(v.z);
    }
};

// Sorts by the upper 32 bits, byte by byte from the lowest, each pass stable: linear in the
// count, where a comparison sort of a cone's thousand-odd keys takes ten comparisons each.
// The lower bits, the indices, come in ascending, so ties keep that order and the result is
// that of sorting the whole integers.
void SortByUpperHalf(std::vector<uint64_t>& items, std::vector<uint64_t>& scratch) {
    // Below a few hundred keys the four passes over 256 buckets cost more than comparing.
    if (items.size() < 300) {
        std::sort(items.begin(), items.end());
        return;
    }
    scratch.resize(items.size());
    for (int shift = 32; shift < 64 && !items.empty(); shift += 8) {
        std::array<uint32_t, 257> start{};
        for (uint64_t v : items) ++start[((v >> shift) & 0xFF) + 1];
        if (start[((items[0] >> shift) & 0xFF) + 1] == items.size()) continue;  // one value
        for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
        for (uint64_t v : items) scratch[start[(v >> shift) & 0xFF]++] = v;
        items.swap(scratch);
    }
}

Vec3 RotateAboutUp(Vec3 v, float degrees) {
    return Quat::AngleAxis(degrees, Vec3::Up()) * v;
}

}  // namespace

void ViewConeBuffers::Reserve(size_t count) {
    // Grown by half again at least, so that a cone that sees one more corner each frame does
    // not reallocate each time.
    auto grow = [](auto& v, size_t n) {
        if (v.capacity() < n) v.reserve(std::max(n, v.capacity() * 3 / 2));
    };
    for (std::vector<Vec3>* v : {&points, &unsorted, &vertices}) grow(*v, count);
    grow(order, count);
    grow(sortScratch, count);
    grow(uvs, count);
    grow(indices, 3 * count);
}

std::vector<Vec3> IndicatorUtil::CollectWallPointList(std::span<nk::MeshFilter* const> walls,
                                                      const nk::Transform& ground,
                                                      float viewMeshHeight) {
    std::unordered_set<Vec3, ExactHash> seen;
    std::vector<Vec3> distinct;  // in first-seen order, so the result is repeatable
    for (nk::MeshFilter* wall : walls) {
        if (!wall || !wall->sharedMesh()) continue;
        nk::Mat4 toWorld = wall->transform().localToWorldMatrix();
        for (Vec3 v : wall->sharedMesh()->vertices()) {
            Vec3 world = toWorld.MultiplyPoint(v);
            if (seen.insert(world).second) distinct.push_back(world);
        }
    }
    float groundY = ground.position().y;
    std::vector<Vec3> corners;
    for (Vec3 p : distinct)
        if (p.y <= groundY) corners.push_back({p.x, viewMeshHeight, p.z});
    return corners;
}

namespace {

constexpr int kWallMask = nk::LayerMask::Bit(Core::GameLayers::kWall);

// `cast(direction, hit)` is the ray query, plain or against gathered walls. The ends are
// relative to the rays' origin: far from the world's origin its coordinates would round them
// off by more than the angles between ends near the guard.
template <class Cast>
std::array<Vec3, 3> ThreeRays(Vec3 dir, float viewMaxDistance, Cast&& cast) {
    static const Quat clockwise = Quat::AngleAxis(IndicatorUtil::kSideRayOffset, Vec3::Up());
    static const Quat anticlockwise = Quat::AngleAxis(-IndicatorUtil::kSideRayOffset, Vec3::Up());
    std::array<Vec3, 3> dirs = {dir, clockwise * dir, anticlockwise * dir};
    std::array<Vec3, 3> ends;
    for (int i = 0; i < 3; ++i) {
        nk::RaycastHit hit;
        ends[i] = dirs[i] * (cast(dirs[i], hit) ? hit.distance : viewMaxDistance);
    }
    return ends;
}

}  // namespace

bool IndicatorUtil::Sees(const nk::Transform& eye, Vec3 target, float viewAngle,
                         float viewDistance) {
    const Vec3 from = eye.position();
    const Vec3 d = target - from;
    if (d.Length() > viewDistance) return false;
    if (Vec3::Angle(eye.forward(), d) > viewAngle * 0.5f) return false;
    return !nk::Engine::Instance().Use<nk::PhysicsWorld>().Raycast(from, d.Normalized(),
                                                                   viewDistance, kWallMask);
}

float IndicatorUtil::Nearness(const nk::Transform& eye, Vec3 target, float viewAngle,
                              float viewDistance, float warnDistance) {
    if (warnDistance <= 0) return 0;
    const Vec3 from = eye.position();
    const Vec3 toTarget{target.x - from.x, 0, target.z - from.z};
    Vec3 forward = eye.forward();
    forward.y = 0;
    if (forward.Length() < 1e-6f) return 0;
    forward = forward.Normalized();
    const float reach = toTarget.Length();
    const float half = viewAngle * 0.5f;
    float gap = 0;
    if (half >= 180 || Vec3::Angle(forward, toTarget) <= half) {
        gap = reach - viewDistance;  // beyond the arc, or inside when not positive
    } else {
        // Off to one side: the nearer of the two edges, segments from the eye at the half angle.
        gap = reach;
        for (float turn : {half, -half}) {
            const Vec3 edge = nk::Quat::AngleAxis(turn, {0, 1, 0}) * forward;
            const float along = std::clamp(Vec3::Dot(toTarget, edge), 0.f, viewDistance);
            gap = std::min(gap, (toTarget - edge * along).Length());
        }
    }
    if (gap >= warnDistance) return 0;
    if (reach > 1e-6f && nk::Engine::Instance().Use<nk::PhysicsWorld>().Raycast(
                             from, toTarget * (1 / reach), reach, kWallMask))
        return 0;
    // Inside the cone yet unseen (a wall just behind the target cuts the sight short) is as
    // close as it gets.
    return gap <= 0 ? 1 : 1 - gap / warnDistance;
}

std::array<Vec3, 3> IndicatorUtil::CheckObstaclePointByDir(Vec3 dir, Vec3 origin,
                                                           float viewMaxDistance, float rayReach) {
    nk::PhysicsWorld& physics = nk::Engine::Instance().Use<nk::PhysicsWorld>();
    std::array<Vec3, 3> ends = ThreeRays(dir, viewMaxDistance, [&](Vec3 d, nk::RaycastHit& hit) {
        return physics.Raycast(origin, d, hit, rayReach, kWallMask);
    });
    for (Vec3& end : ends) end += origin;
    return ends;
}

std::array<Vec3, 3> IndicatorUtil::CheckObstaclePointByDir(Vec3 dir, const nk::RayFan& walls,
                                                           float viewMaxDistance, float rayReach) {
    std::array<Vec3, 3> ends = ThreeRays(dir, viewMaxDistance, [&](Vec3 d, nk::RaycastHit& hit) {
        return walls.Raycast(d, hit, rayReach);
    });
    for (Vec3& end : ends) end += walls.origin();
    return ends;
}

namespace {

// Whether `dir` lies within the cone: a corner on the edge itself counts as inside; the
// tolerance absorbs rounding. Compared through the cosine: an arc cosine for each of hundreds
// of corners costs more than the test.
struct ConeTest {
    Vec3 forward;
    float cosLimit, forwardSq;
    ConeTest(Vec3 forward, float halfAngle)
        : forward(forward),
          cosLimit(std::cos(std::min(halfAngle + 1e-4f, 180.f) * nk::kDeg2Rad)),
          forwardSq(forward.SqrLength()) {}
    bool Inside(Vec3 dir) const {
        float d = std::sqrt(forwardSq * dir.SqrLength());
        return d < 1e-15f || std::clamp(Vec3::Dot(forward, dir) / d, -1.f, 1.f) >= cosLimit;
    }
};

float Cross2(Vec3 a, Vec3 b) {
    return a.x * b.z - a.z * b.x;
}

// Where the faces of two walls cross, one goes behind the other without a corner there.
template <class Visit>
void ForEachCrossing(const WallOutline& a, const WallOutline& b, Visit&& visit) {
    if (!a.upright || !b.upright || a.min.x > b.max.x || b.min.x > a.max.x || a.min.z > b.max.z ||
        b.min.z > a.max.z)
        return;
    for (int i = 0; i < 4; ++i) {
        Vec3 p = a.corners[i], pq = a.corners[(i + 1) % 4] - p;
        for (int j = 0; j < 4; ++j) {
            Vec3 r = b.corners[j], rs = b.corners[(j + 1) % 4] - r;
            float d = Cross2(pq, rs);
            if (std::abs(d) < 1e-12f) continue;  // parallel faces meet at corners, if at all
            float t = Cross2(r - p, rs) / d, u = Cross2(r - p, pq) / d;
            if (t > 0 && t < 1 && u > 0 && u < 1) visit(p + pq * t);
        }
    }
}

}  // namespace

void IndicatorUtil::GetObstaclePointList(const std::vector<Vec3>& wallPointList, Vec3 position,
                                         Vec3 forward, float viewAngle, float viewDistance,
                                         std::vector<Vec3>& out, ViewConeBuffers& buffers,
                                         float rayReach) {
    GetPointsFromEye(wallPointList, position, forward, viewAngle, viewDistance, out, buffers,
                     rayReach);
    for (Vec3& p : out) p += position;
}

void IndicatorUtil::GetPointsFromEye(const std::vector<Vec3>& wallPointList, Vec3 position,
                                     Vec3 forward, float viewAngle, float viewDistance,
                                     std::vector<Vec3>& out, ViewConeBuffers& buffers,
                                     float rayReach) {
    if (buffers.rays == ConeRays::WithinView) {
        GetPointsWithinView(position, forward, viewAngle, viewDistance, out, buffers, rayReach);
        Sort(Vec3{}, out, forward, buffers);
        return;
    }
    // Three ray ends for every corner and each of two edges, and the apex.
    size_t most = 3 * wallPointList.size() + 7;
    buffers.Reserve(most);
    out.clear();
    float halfAngle = viewAngle * 0.5f;
    bool plain = buffers.rays == ConeRays::Plain;
    // The side rays of the edge rays reach 0.1 degrees past the edges.
    if (!plain)
        buffers.walls.Gather(nk::Engine::Instance().Use<nk::PhysicsWorld>(), position, rayReach,
                             kWallMask, nk::QueryTriggerInteraction::Ignore, forward,
                             halfAngle + 2 * kSideRayOffset);
    nk::PhysicsWorld& physics = nk::Engine::Instance().Use<nk::PhysicsWorld>();
    auto append = [&](Vec3 dir) {
        std::array<Vec3, 3> ends =
            plain ? ThreeRays(dir, viewDistance,
                              [&](Vec3 d, nk::RaycastHit& hit) {
                                  return physics.Raycast(position, d, hit, rayReach, kWallMask);
                              })
                  : ThreeRays(dir, viewDistance, [&](Vec3 d, nk::RaycastHit& hit) {
                        return buffers.walls.Raycast(d, hit, rayReach);
                    });
        out.insert(out.end(), ends.begin(), ends.end());
    };
    ConeTest cone(forward, halfAngle);
    for (Vec3 corner : wallPointList)
        if (cone.Inside((corner - position).Normalized())) append((corner - position).Normalized());
    append(RotateAboutUp(forward, halfAngle).Normalized());
    append(RotateAboutUp(forward, -halfAngle).Normalized());
    Sort(Vec3{}, out, forward, buffers);
}

WallOutline WallOutline::Of(const nk::WorldShape& box, float eyeY) {
    WallOutline o;
    const Vec3 a = box.axis[0] * box.half.x, b = box.axis[1] * box.half.y,
               c = box.axis[2] * box.half.z;
    o.upright = std::abs(box.axis[1].y) > 0.9999f;
    static constexpr float kRound[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < (o.upright ? 4 : 8); ++k) {
        Vec3 p = box.center + a * kRound[k % 4][0] + c * kRound[k % 4][1];
        if (!o.upright) p += b * (k < 4 ? -1.f : 1.f);
        o.corners[o.count++] = {p.x, eyeY, p.z};
    }
    o.min = o.max = o.corners[0];
    for (int k = 1; k < o.count; ++k) {
        o.min = Vec3::Min(o.min, o.corners[k]);
        o.max = Vec3::Max(o.max, o.corners[k]);
    }
    return o;
}

void IndicatorUtil::GetPointsWithinView(Vec3 position, Vec3 forward, float viewAngle,
                                        float viewDistance, std::vector<Vec3>& out,
                                        ViewConeBuffers& buffers, float rayReach) {
    // Within the view distance the fan's edge is made of the faces of the walls that reach into
    // it; it turns only at their corners and where the faces of two of them cross, so rays
    // there draw it exactly. Rays that meet none of them end twice the distance out: two such
    // ends at most kArcStep apart join by a line that stays outside the view. A wall outside
    // the view can hide a gathered one only beyond the view distance.
    // The corners, crossings and their directions are worked out relative to the eye: taken
    // from the world's coordinates far from its origin they are rounded off by more than a ray
    // 0.1 degrees past a corner next to the guard clears it, and that ray would run on along
    // the wall instead of past it.
    float halfAngle = viewAngle * 0.5f;
    nk::RayFan& walls = buffers.walls;
    walls.Gather(nk::Engine::Instance().Use<nk::PhysicsWorld>(), position, viewDistance, kWallMask,
                 nk::QueryTriggerInteraction::Ignore, forward, halfAngle + 2 * kSideRayOffset);
    buffers.outlines.clear();
    for (int i = 0; i < walls.gatheredCount(); ++i) {
        if (walls.gathered(i).rounded()) continue;  // no corners: the arc's rays cover them
        nk::WorldShape fromEye = walls.gathered(i);
        fromEye.center = fromEye.center - position;
        buffers.outlines.push_back(WallOutline::Of(fromEye, 0));
    }
    const float far = 2 * viewDistance;
    const int arcs = std::max(1, static_cast<int>(std::ceil(viewAngle / kArcStep)));
    auto cast = [&](Vec3 d, nk::RaycastHit& hit) {
        return walls.RaycastGathered(d, hit, rayReach);
    };
    ConeTest cone(forward, halfAngle);
    out.clear();
    auto appendDir = [&](Vec3 dir) {
        std::array<Vec3, 3> ends = ThreeRays(dir, far, cast);
        out.insert(out.end(), ends.begin(), ends.end());
    };
    auto append = [&](Vec3 fromEye) {
        Vec3 dir = fromEye.Normalized();
        if (cone.Inside(dir)) appendDir(dir);
    };
    // Every corner and crossing first: room for all of their rays is made before the first,
    // so a cone that turns towards more of them does not reallocate.
    const std::vector<WallOutline>& outlines = buffers.outlines;
    std::vector<Vec3>& aims = buffers.aims;
    aims.clear();
    for (size_t i = 0; i < outlines.size(); ++i) {
        aims.insert(aims.end(), outlines[i].corners.begin(),
                    outlines[i].corners.begin() + outlines[i].count);
        for (size_t j = i + 1; j < outlines.size(); ++j)
            ForEachCrossing(outlines[i], outlines[j], [&](Vec3 at) { aims.push_back(at); });
    }
    buffers.Reserve(3 * aims.size() + arcs + 7);
    for (Vec3 at : aims) append(at);
    // The edges by their directions, as the plain fan casts them: aimed at a point beside a
    // guard far from the world's origin, the direction back from it is rounded off by more
    // than the cone's own test allows, and the edge wedges would go undrawn.
    appendDir(RotateAboutUp(forward, halfAngle).Normalized());
    appendDir(RotateAboutUp(forward, -halfAngle).Normalized());
    const Quat step = Quat::AngleAxis(viewAngle / static_cast<float>(arcs), Vec3::Up());
    Vec3 dir = RotateAboutUp(forward, -halfAngle).Normalized();
    for (int k = 1; k < arcs; ++k) {
        dir = step * dir;  // drifts by millionths of a degree over a whole turn
        nk::RaycastHit hit;
        out.push_back(dir * (cast(dir, hit) ? hit.distance : far));
    }
}

float IndicatorUtil::SortKey(Vec3 origin, Vec3 point, Vec3 forward) {
    // From the cross and dot products rather than an arc cosine, which cannot tell apart
    // directions 0.02 degrees apart near the forward one: ray ends there at different
    // ranges would swap and flip slivers of the fan. The unsigned angle is replaced by
    // across / (across + |along|), which grows with it from 0 ahead to 1 square to the side,
    // and by 2 minus that behind: the same order as the arc tangent, at a fraction of its
    // cost, and as fine near forward, where it behaves as the tangent.
    Vec3 to = point - origin;
    Vec3 cross = Vec3::Cross(forward, to);
    float across = cross.Length();
    float along = Vec3::Dot(forward, to);
    float sum = across + std::abs(along);
    if (sum == 0) return 0;
    float side = across / sum;
    float key = along >= 0 ? side : 2 - side;
    return Vec3::Dot(Vec3::Up(), cross) >= 0 ? key : -key;
}

void IndicatorUtil::Sort(Vec3 origin, std::vector<Vec3>& list, Vec3 forward,
                         ViewConeBuffers& buffers) {
    // Each key once, packed with its point's index into one integer that sorts as the key
    // does: a third of the bytes of keys carried with points, and bytes to sort by.
    buffers.order.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        // + 0 turns -0 into 0, which must compare equal; flipping the sign bit of positive
        // floats and all bits of negative ones makes their bits order as their values.
        uint32_t bits = std::bit_cast<uint32_t>(SortKey(origin, list[i], forward) + 0.f);
        bits ^= (bits >> 31) ? 0xFFFFFFFFu : 0x80000000u;
        buffers.order.push_back(uint64_t{bits} << 32 | i);
    }
    SortByUpperHalf(buffers.order, buffers.sortScratch);
    buffers.unsorted.assign(list.begin(), list.end());
    for (size_t i = 0; i < list.size(); ++i)
        list[i] = buffers.unsorted[static_cast<uint32_t>(buffers.order[i])];
}

void IndicatorUtil::CreateMesh(const std::vector<Vec3>& pointList, Vec3 origin,
                               const nk::Transform& viewQuad, nk::MeshFilter& filter,
                               ViewConeBuffers& buffers) {
    nk::Mesh& mesh = *filter.mesh();
    // Turned into the quad's frame without passing through the world's coordinates: the quad
    // stands at the apex, so the points keep the precision they have relative to it.
    nk::Mat4 toLocal = viewQuad.worldToLocalMatrix();
    Vec3 originInQuad = toLocal.MultiplyVector(origin - viewQuad.position());
    buffers.vertices.clear();
    buffers.uvs.clear();
    for (Vec3 p : pointList) {
        Vec3 v = toLocal.MultiplyVector(p) + originInQuad;
        buffers.vertices.push_back(v);
        buffers.uvs.push_back({v.x, v.z});
    }
    // A fan's triangles depend on its size alone: while the mesh is as this call left it last
    // time, with as many points, they stand and need not be rebuilt nor sent again.
    uint32_t triangles = pointList.size() < 2 ? 0 : static_cast<uint32_t>(pointList.size() - 2);
    bool sameFan = buffers.fanMesh == &mesh && buffers.fanVersion == mesh.version() &&
                   mesh.indexCount() == static_cast<int>(3 * triangles);
    if (!sameFan) {
        mesh.Clear();
        buffers.indices.clear();
        for (uint32_t k = 0; k < triangles; ++k) {
            buffers.indices.push_back(0);
            buffers.indices.push_back(k + 1);
            buffers.indices.push_back(k + 2);
        }
    }
    mesh.Reserve(buffers.vertices.capacity(), buffers.indices.capacity());
    mesh.SetVertices(buffers.vertices);
    mesh.SetUVs(buffers.uvs);
    if (!sameFan) mesh.SetTriangles(buffers.indices);
    buffers.fanMesh = &mesh;
    buffers.fanVersion = mesh.version();
}

void IndicatorUtil::RefreashViewQuad(const std::vector<Vec3>& wallPointList,
                                     const nk::Transform& parent, Vec3 origin, float viewAngle,
                                     float viewDistance, const nk::Transform& viewQuad,
                                     nk::MeshFilter& filter, ViewConeBuffers& buffers,
                                     float rayReach) {
    Vec3 forward = parent.forward();
    std::vector<Vec3>& list = buffers.points;
    GetPointsFromEye(wallPointList, origin, forward, viewAngle, viewDistance, list, buffers,
                     rayReach);
    list.insert(list.begin(), Vec3{});
    CreateMesh(list, origin, viewQuad, filter, buffers);
}

}  // namespace Core
