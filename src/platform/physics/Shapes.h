#pragma once
// Collider geometry in world space and the exact tests on it: ray against shape, shape
// against shape, and how far a sphere or capsule has to move to get out of another shape.
// Spheres and capsules are both "rounded" shapes: a vertical segment with a radius
// (a sphere is a capsule whose segment has no length).

#include <cstdint>

#include "platform/math/Quat.h"
#include "platform/physics/Aabb.h"

namespace nk {

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

struct WorldShape {
    ShapeType type = ShapeType::Sphere;
    Vec3 center;
    Vec3 axis[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};  // box: unit axes
    Vec3 half;                                                    // box: half extents
    float radius = 0;                                             // sphere, capsule
    float halfSegment = 0;  // capsule: from the centre up (and down) to a cap's centre

    static WorldShape Box(Vec3 center, Quat rotation, Vec3 halfExtents);
    static WorldShape Sphere(Vec3 center, float radius);
    // Vertical capsule; `height` includes both caps, as authored on the components.
    static WorldShape Capsule(Vec3 center, float radius, float height);

    bool rounded() const { return type != ShapeType::Box; }
    Aabb Bounds() const;
    // Point expressed along the box axes, relative to the centre.
    Vec3 ToLocal(Vec3 p) const;
};

// Nearest hit of origin + t * unitDir for t in [0, maxDistance]. A ray that starts inside
// the shape does not hit it, so an eye pressed against a wall still sees the room. A ray
// aimed exactly at a box's corner hits it however the rounding falls: a box counts as hit
// by a ray that passes it by less than a few millionths of the coordinates' size.
bool RayShape(const WorldShape& shape, Vec3 origin, Vec3 unitDir, float maxDistance,
              float& distance, Vec3& normal);

// What the box test of RayShape derives from a ray's origin alone, so that many rays from one
// point work it out once per box; RayBoxFrom then answers exactly as RayShape does.
struct BoxRayStart {
    Vec3 local;   // the origin along the box's axes
    float slack;  // how far the box is grown for the rounding of its coordinates
    static BoxRayStart Of(const WorldShape& box, Vec3 origin);
};
bool RayBoxFrom(const WorldShape& box, const BoxRayStart& start, Vec3 unitDir, float maxDistance,
                float& distance, Vec3& normal);

// Touching counts as overlapping.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// When the rounded shape overlaps `other`: the direction to push it out along (unit, away
// from `other`) and how deep it is in. `fallback` is used when the centres coincide.
bool RoundedPenetration(const WorldShape& rounded, const WorldShape& other, Vec3 fallback,
                        Vec3& normal, float& depth);

// Squared distance between the segment a + t * d (t in [0, 1]) and the box [-h, h];
// `t` is where on the segment the closest point lies.
float SegmentBoxDistanceSq(Vec3 a, Vec3 d, Vec3 h, float& t);

}  // namespace nk
