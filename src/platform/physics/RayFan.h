#pragma once
// Many rays from one origin against the colliders as they stand now. The colliders a ray
// could meet are gathered once and filed by their direction from the origin, so each ray
// tests only those in its own direction, nearest first, and stops at the first hit nearer
// than the rest. Answers exactly as PhysicsWorld::Raycast would at the time of the gather
// (layer mask, triggers, nearest hit, the same shape test with its grazing margin). A
// guard's view cone casts hundreds of rays a frame from its apex; walls that moved or were
// switched off since the last gather are seen by gathering again.
//
//   fan.Gather(physics, eye, 100, walls);
//   for (Vec3 dir : dirs) if (fan.Raycast(dir, hit, 100)) ...

#include <array>
#include <vector>

#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Shapes.h"

namespace nk {

class Collider;
class PhysicsWorld;

class RayFan {
public:
    // Directions around the origin, each holding the colliders seen that way.
    static constexpr int kSectors = 256;

    // Files every collider on `layerMask` within `reach` of `origin` (on the floor plane)
    // that lies within `spread` degrees to either side of `facing`: a cone's rays need
    // nothing behind it. A spread of 180 or more takes all around.
    void Gather(const PhysicsWorld& world, Vec3 origin, float reach, int layerMask,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                Vec3 facing = Vec3::Forward(), float spread = 180);

    // PhysicsWorld::Raycast from the gathered origin. Rays longer than the reach, outside
    // the spread, or too steep to have a direction on the floor are handed to the world.
    bool Raycast(Vec3 direction, RaycastHit& hit, float maxDistance) const;
    // The nearest hit among the gathered colliders alone, however far: what lies beyond the
    // reach and was not gathered is not there for this ray. For a view that only cares what
    // happens within the reach, but must know where the walls that reach into it end. A ray
    // that grazes a box's corner hits it within the rounding of coordinates taken from the
    // origin, not from the world's: its direction must be worked out relative to the origin
    // (from gathered(i) less origin()). Far from the world's origin the world's own slack is
    // wider than a ray 0.1 degrees past a corner near the origin clears it by.
    bool RaycastGathered(Vec3 direction, RaycastHit& hit, float maxDistance) const;

    Vec3 origin() const { return origin_; }
    int gatheredCount() const { return static_cast<int>(shapes_.size()); }
    const WorldShape& gathered(int i) const { return shapes_[i].shape; }

private:
    struct Candidate {
        WorldShape shape;
        BoxRayStart start;  // for boxes: the origin as their test sees it
        BoxRayStart near;   // the same, its slack that of coordinates relative to the origin
        Collider* collider;
        float nearest;   // no ray from the origin meets the collider sooner
        float from, to;  // its directions, as a pseudo-angle (to may pass 4: it wraps)
        bool everyWay;   // the origin stands on its footprint
    };
    // The nearest hit among `count` candidates, `at(i)` the i-th of them, nearest first.
    template <class At>
    bool NearestOf(int count, At at, Vec3 dir, float maxDistance, bool near, RaycastHit& hit) const;
    bool HitsCandidate(const Candidate& c, Vec3 dir, float reach, bool near, float& t,
                       Vec3& normal) const;
    // The sector a unit direction is filed under; -1 when it has none (steep, or outside the
    // spread).
    int SectorFor(Vec3 dir) const;
    bool NearestInSector(int sector, Vec3 dir, float maxDistance, bool near, RaycastHit& hit) const;
    void Fill(const Candidate& c, Vec3 dir, float t, Vec3 normal, RaycastHit& hit) const;

    const PhysicsWorld* world_ = nullptr;
    Vec3 origin_;
    float reach_ = 0;
    int layerMask_ = 0;
    QueryTriggerInteraction triggers_ = QueryTriggerInteraction::Ignore;
    bool allAround_ = true;
    float windowFrom_ = 0, windowTo_ = 4;  // the spread as a pseudo-angle (windowTo_ may pass 4)
    std::vector<Candidate> shapes_;        // nearest first
    std::vector<int> entries_;             // by sector, nearest first within each
    std::array<int, kSectors + 1> sectorStart_{};
};

}  // namespace nk
