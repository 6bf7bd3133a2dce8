/*
 * Answers many ray casts from one point by collecting the colliders around it once and then
 * looking only at those in a ray's direction. Gather copies the shapes, sorts them by floor
 * distance and builds an index of direction sectors over them; Raycast and RaycastGathered find
 * their ray's sector and walk its entries. Gather has to come first, since it sets the world
 * pointer and fills the index the casts read. The world and the colliders are held by plain
 * pointers, which do not keep them alive.
 */
#include "platform/physics/RayFan.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace nk {
namespace {

// A full turn is 4 units of pseudo-angle, so 256 sectors make 64 to a unit, which is a quarter
// turn.
constexpr float kSectorsPerUnit = RayFan::kSectors / 4.f;

// A number in [0, 4) that grows with the angle from +x towards +z, as the angle does, but
// without an arc tangent: filing 200 walls a cone costs four of these each.
float PseudoAngle(float x, float z) {
    // Each quarter turn gets one unit: (1, 0) gives 0, (0, 1) gives 1, (-1, 0) gives 2, (0, -1)
    // gives 3 and (1, -1) gives 3.5. Just short of a full turn x / s can round to 1 and the result
    // to 4, which SectorFor allows for.
    float s = std::abs(x) + std::abs(z);
    if (s == 0) return 0;
    if (z >= 0) return x >= 0 ? z / s : 1 - x / s;
    return x < 0 ? 2 - z / s : 3 + x / s;
}

float MaxAbs(Vec3 v) {
    return std::max(std::max(std::abs(v.x), std::abs(v.y)), std::abs(v.z));
}

// An angle of 4 or more gives kSectors or above, so callers wrap or cap the result before indexing
// with it.
int SectorOf(float pseudoAngle) {
    return static_cast<int>(std::floor(pseudoAngle * kSectorsPerUnit));
}

// Whether [from, to] meets [windowFrom, windowTo], both possibly running past 4.
bool Meets(float from, float to, float windowFrom, float windowTo) {
    // Trying the window a turn earlier and later catches overlaps across the seam: a window of 3.5
    // to 4.5 meets a range of 0.2 to 0.3 only once shifted to -0.5 to 0.5.
    for (float turn : {-4.f, 0.f, 4.f})
        if (from <= windowTo + turn && windowFrom + turn <= to) return true;
    return false;
}

}  // namespace

void RayFan::Gather(const PhysicsWorld& world, Vec3 origin, float reach, int layerMask,
                    QueryTriggerInteraction triggers, Vec3 facing, float spread) {
    world_ = &world;
    origin_ = origin;
    reach_ = reach;
    layerMask_ = layerMask;
    triggers_ = triggers;
    shapes_.clear();
    // The negated test sends a NaN spread all around too. At 180 degrees both edges would point
    // the same way and bound nothing, and a facing whose floor part is shorter than 0.001 has no
    // bearing to centre a window on.
    allAround_ = !(spread < 179) || facing.x * facing.x + facing.z * facing.z < 1e-6f;
    if (!allAround_) {
        // Positive turns are clockwise seen from above, so they lower the pseudo-angle.
        Vec3 right = Quat::AngleAxis(spread, Vec3::Up()) * facing;
        Vec3 left = Quat::AngleAxis(-spread, Vec3::Up()) * facing;
        windowFrom_ = PseudoAngle(right.x, right.z);
        windowTo_ = PseudoAngle(left.x, left.z);
        // Facing +x with a spread of 45, the right edge is at 3.5 and the left at 0.5, which
        // becomes 4.5 so that the window still runs upwards.
        if (windowTo_ < windowFrom_) windowTo_ += 4;
    }
    bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    Vec3 r{reach, reach, reach};
    world.ForEachNear(
        {origin - r, origin + r}, layerMask,
        [&](Collider& collider, const WorldShape& shape, bool trigger) {
            if ((trigger && !withTriggers) || collider.gameObject().destroying()) return;
            // The footprint is widened past the rounding of the exact test, which counts a ray
            // that grazes a box's corner as a hit, so no ray it would hit looks past it here.
            Aabb box = shape.Bounds();
            float margin = 1e-3f + 1e-5f * (MaxAbs(shape.center) + MaxAbs(origin - shape.center) +
                                            MaxAbs(shape.half) + shape.radius + shape.halfSegment);
            float x0 = box.min.x - margin - origin.x, x1 = box.max.x + margin - origin.x;
            float z0 = box.min.z - margin - origin.z, z1 = box.max.z + margin - origin.z;
            // An axis adds nothing while the origin lies between the two edges; edges at 2 and 3,
            // or at -3 and -2, both give a gap of 2. Floor distance cannot exceed distance in
            // space, so `nearest` is a lower bound for a hit, which lets NearestOf stop early.
            float dx = std::max({x0, -x1, 0.f}), dz = std::max({z0, -z1, 0.f});
            Candidate c{shape, {}, {}, &collider, std::sqrt(dx * dx + dz * dz), 0, 0, false};
            if (c.nearest > reach) return;
            c.everyWay = dx == 0 && dz == 0;
            if (!c.everyWay) {
                // Seen from outside, a rectangle spans less than half a turn: its corners' angles
                // taken around its centre's cannot wrap.
                float centre = PseudoAngle((x0 + x1) / 2, (z0 + z1) / 2);
                float lo = 4, hi = -4;
                for (float x : {x0, x1})
                    for (float z : {z0, z1}) {
                        float d = PseudoAngle(x, z) - centre;
                        // Takes the short way round: a centre at 3.9 and a corner at 0.1 differ by
                        // -3.8, which becomes 0.2, so the range ends at 4.1.
                        if (d > 2) d -= 4;
                        if (d < -2) d += 4;
                        lo = std::min(lo, d);
                        hi = std::max(hi, d);
                    }
                c.from = centre + lo;
                c.to = centre + hi;
                // The range must not start below 0, as it is turned into an array index: -0.1 to
                // 0.3 becomes 3.9 to 4.3.
                if (c.from < 0) {
                    c.from += 4;
                    c.to += 4;
                }
                if (!allAround_ && !Meets(c.from, c.to, windowFrom_, windowTo_)) return;
            }
            if (!shape.rounded()) {
                c.start = BoxRayStart::Of(shape, origin);
                // Moving box and origin together so that the origin is zero keeps their relation
                // but lets the slack follow the smaller, relative coordinates. Rounded shapes need
                // neither start, as HitsCandidate tests them from origin_.
                WorldShape fromOrigin = shape;
                fromOrigin.center = shape.center - origin;
                c.near = BoxRayStart::Of(fromOrigin, Vec3{});
            }
            shapes_.push_back(c);
        });
    // Has to precede the index below, whose entries are positions in this sorted list.
    std::sort(shapes_.begin(), shapes_.end(),
              [](const Candidate& a, const Candidate& b) { return a.nearest < b.nearest; });

    // Sectors as one array, each sector's entries nearest first (they go in sorted).
    auto forEachSector = [](const Candidate& c, auto&& visit) {
        if (c.everyWay) {
            for (int s = 0; s < kSectors; ++s) visit(s);
            return;
        }
        // A range of 3.9 to 4.1 covers sectors 249 to 262, filed as 249 to 255 and then 0 to 6.
        // The cap stops a range from entering the same sector twice.
        int first = SectorOf(c.from), last = std::min(SectorOf(c.to), first + kSectors - 1);
        for (int s = first; s <= last; ++s) visit(s % kSectors);
    };
    // Counts go one place up so that the running sum turns them into start offsets: sectors
    // holding 2, 0 and 3 entries start at 0, 2 and 2, and the last one ends at 5.
    sectorStart_.fill(0);
    for (const Candidate& c : shapes_) forEachSector(c, [&](int s) { ++sectorStart_[s + 1]; });
    for (int s = 0; s < kSectors; ++s) sectorStart_[s + 1] += sectorStart_[s];
    entries_.resize(static_cast<size_t>(sectorStart_[kSectors]));
    std::array<int, kSectors> next;
    std::copy(sectorStart_.begin(), sectorStart_.end() - 1, next.begin());
    for (int i = 0; i < static_cast<int>(shapes_.size()); ++i)
        forEachSector(shapes_[i], [&](int s) { entries_[next[s]++] = i; });
}

bool RayFan::HitsCandidate(const Candidate& c, Vec3 dir, float reach, bool near, float& t,
                           Vec3& normal) const {
    return c.shape.rounded() ? RayShape(c.shape, origin_, dir, reach, t, normal)
                             : RayBoxFrom(c.shape, near ? c.near : c.start, dir, reach, t, normal);
}

void RayFan::Fill(const Candidate& c, Vec3 dir, float t, Vec3 normal, RaycastHit& hit) const {
    hit.point = origin_ + dir * t;
    hit.normal = normal;
    hit.distance = t;
    hit.collider = c.collider;
}

int RayFan::SectorFor(Vec3 dir) const {
    if (dir.x * dir.x + dir.z * dir.z < 1e-6f) return -1;
    float bearing = PseudoAngle(dir.x, dir.z);
    if (!allAround_ && !Meets(bearing, bearing, windowFrom_, windowTo_)) return -1;
    // A bearing rounded up to 4 would give sector 256, one past the last.
    return std::min(SectorOf(bearing), kSectors - 1);
}

// Each hit shortens `reach`, so later candidates count only if they are met no farther away, and
// the walk ends at the first whose lower bound lies beyond it: after a hit at 5, one with
// `nearest` 5.1 ends the loop. This relies on `at` going in order of `nearest`. Without a hit,
// `hit` keeps its old contents.
template <class At>
bool RayFan::NearestOf(int count, At at, Vec3 dir, float maxDistance, bool near,
                       RaycastHit& hit) const {
    float reach = maxDistance;
    const Candidate* found = nullptr;
    Vec3 foundNormal;
    for (int i = 0; i < count; ++i) {
        const Candidate& c = at(i);
        if (c.nearest > reach) break;
        float t;
        Vec3 normal;
        if (!HitsCandidate(c, dir, reach, near, t, normal)) continue;
        found = &c;
        foundNormal = normal;
        reach = t;
    }
    if (found) Fill(*found, dir, reach, foundNormal, hit);
    return found;
}

bool RayFan::NearestInSector(int sector, Vec3 dir, float maxDistance, bool near,
                             RaycastHit& hit) const {
    const int first = sectorStart_[sector];
    return NearestOf(
        sectorStart_[sector + 1] - first,
        [&](int i) -> const Candidate& { return shapes_[entries_[first + i]]; }, dir, maxDistance,
        near, hit);
}

bool RayFan::Raycast(Vec3 direction, RaycastHit& hit, float maxDistance) const {
    float length = direction.Length();
    // Written so that a NaN distance is refused along with a negative one.
    if (length < kEpsilon || !(maxDistance >= 0)) return false;
    Vec3 dir = direction / length;  // as the world normalises it, so hits match to the bit
    int sector = SectorFor(dir);
    // The gathered set says nothing about what lies past the reach or outside the spread. The
    // world answers such rays from its present state, not from that of the gather.
    if (maxDistance > reach_ || sector < 0)
        return world_->Raycast(origin_, direction, hit, maxDistance, layerMask_, triggers_);
    return NearestInSector(sector, dir, maxDistance, false, hit);
}

// Unlike Raycast, this never turns to the world and does not compare `maxDistance` with the reach.
// It passes `near` as true, so boxes are tested with the origin-relative slack.
bool RayFan::RaycastGathered(Vec3 direction, RaycastHit& hit, float maxDistance) const {
    float length = direction.Length();
    if (length < kEpsilon || !(maxDistance >= 0)) return false;
    Vec3 dir = direction / length;
    if (int sector = SectorFor(dir); sector >= 0)
        return NearestInSector(sector, dir, maxDistance, true, hit);
    // Steep or outside the spread: every gathered collider, nearest first.
    return NearestOf(
        static_cast<int>(shapes_.size()), [&](int i) -> const Candidate& { return shapes_[i]; },
        dir, maxDistance, true, hit);
}

}  // namespace nk
