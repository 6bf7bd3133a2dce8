/*
 * Measures how far a floor point lies from a view cone's sector and turns that distance into an
 * exposure from 0 to 1. DistanceOutside is plain geometry; SeenBy and ConeExposure add the grid's
 * line of sight, so a wall cancels a cone. The worst cone decides a point's exposure: two cones at
 * 0.5 still give 0.5.
 */
#include "autoplay/ConeSafety.h"

#include <algorithm>
#include <cmath>

namespace Autoplay {

namespace {

nk::Vec2 Rotated(nk::Vec2 v, float degrees) {
    const float r = degrees * nk::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float DistanceToSegment(nk::Vec2 p, nk::Vec2 a, nk::Vec2 b) {
    const nk::Vec2 ab = b - a;
    // The floor under the squared length keeps a cone of zero reach, whose edges are single
    // points, from dividing by zero.
    const float t =
        std::clamp(nk::Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-9f), 0.f, 1.f);
    return (p - (a + ab * t)).Length();
}

}  // namespace

float ConeSafety::DistanceOutside(const ViewCone& cone, nk::Vec2 point) {
    const nk::Vec2 d = point - cone.apex;
    const float distance = d.Length();
    // On the apex there is no direction to measure, so the point counts as inside.
    if (distance < 1e-4f) return 0;
    // Needs a unit facing. The clamp stops rounding from passing 1, where acos gives NaN.
    const float cosine = std::clamp(nk::Vec2::Dot(d / distance, cone.facing), -1.f, 1.f);
    const bool withinAngle = std::acos(cosine) * nk::kRad2Deg <= cone.halfAngle;
    if (withinAngle) return std::max(0.f, distance - cone.reach);
    // Outside the opening: the nearest of the two edges (the arc is nearer only inside it).
    const nk::Vec2 left = cone.apex + Rotated(cone.facing, cone.halfAngle) * cone.reach;
    const nk::Vec2 right = cone.apex + Rotated(cone.facing, -cone.halfAngle) * cone.reach;
    return std::min(DistanceToSegment(point, cone.apex, left),
                    DistanceToSegment(point, cone.apex, right));
}

const ViewCone* ConeSafety::SeenBy(nk::Vec2 point) const {
    for (const ViewCone& cone : cones_)
        if (DistanceOutside(cone, point) <= 0 && grid_.ClearSight(cone.apex, point)) return &cone;
    return nullptr;
}

float ConeSafety::Exposure(nk::Vec2 point, float margin) const {
    float worst = 0;
    for (const ViewCone& cone : cones_) worst = std::max(worst, ConeExposure(cone, point, margin));
    return worst;
}

float ConeSafety::ConeExposure(const ViewCone& cone, nk::Vec2 point, float margin) const {
    const float outside = DistanceOutside(cone, point);
    if (outside > margin) return 0;
    // Sight towards the point, or towards where it would be reached from the cone's edge.
    if (!grid_.ClearSight(cone.apex, point)) return 0;
    // With a margin of 0.8, a point 0.2 outside gets 0.75. With no margin only points inside get
    // this far.
    return margin > 0 ? 1.f - outside / margin : 1.f;
}

}  // namespace Autoplay
