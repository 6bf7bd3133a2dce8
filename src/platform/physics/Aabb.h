#pragma once
// Axis-aligned box in world space: what the broad phase sorts colliders by and what
// rays and overlap queries are first tested against.

#include <algorithm>

#include "platform/math/Vec.h"

namespace nk {

struct Aabb {
    Vec3 min, max;

    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x &&
               o.max.y <= max.y && o.max.z <= max.z;
    }
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    Aabb Expanded(float margin) const {
        Vec3 m{margin, margin, margin};
        return {min - m, max + m};
    }
    Aabb Translated(Vec3 d) const { return {min + d, max + d}; }
    // Half the surface area: the cost the tree minimises when it picks where a box goes.
    float HalfArea() const {
        Vec3 e = max - min;
        return e.x * e.y + e.y * e.z + e.z * e.x;
    }
    static Aabb Union(const Aabb& a, const Aabb& b) {
        return {Vec3::Min(a.min, b.min), Vec3::Max(a.max, b.max)};
    }
};

// Slab test of the ray origin + t * dir, t in [0, maxT]. A ray that runs inside a slab's
// boundary plane counts as inside it, so a ray along the floor meets walls that stand on it.
inline bool RayHitsAabb(Vec3 origin, Vec3 dir, const Aabb& box, float maxT, float& tEnter) {
    float lo = 0, hi = maxT;
    for (int i = 0; i < 3; ++i) {
        float o = origin[i], d = dir[i];
        if (std::abs(d) < 1e-12f) {
            if (o < box.min[i] || o > box.max[i]) return false;
            continue;
        }
        float inv = 1.f / d;
        float t1 = (box.min[i] - o) * inv, t2 = (box.max[i] - o) * inv;
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    tEnter = lo;
    return true;
}

}  // namespace nk
