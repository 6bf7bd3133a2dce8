/*
 * Does the exact geometry behind the broad phase: rays against shapes, overlap tests, and the push
 * that separates a rounded shape from another. Spheres and capsules share one form, a vertical
 * segment with a radius, where a sphere's segment has no length; boxes are a centre, three axes
 * and half sizes. The public functions pick a routine by whether each shape is rounded. Mixed
 * pairs move the segment into the box's own frame, where the box is axis-aligned, and measure the
 * distance there.
 */
#include "platform/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nk {
namespace {

// Below this a direction counts as parallel to a face or axis, so it is never divided by.
constexpr float kTiny = 1e-12f;
// About 2e-6 of the coordinates' size: ten times the rounding measured on rays aimed at box
// corners, far below the 1/1000 of its length by which a ray meant to pass a corner keeps
// clear of it.
constexpr float kRaySlack = 16 * std::numeric_limits<float>::epsilon();

float MaxAbs(Vec3 v) {
    return std::max(std::max(std::abs(v.x), std::abs(v.y)), std::abs(v.z));
}

Vec3 SegmentBottom(const WorldShape& s) {
    return s.center - Vec3{0, s.halfSegment, 0};
}

Vec3 ClampToBox(Vec3 p, Vec3 h) {
    return {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
}

// Undoes the rotation of ToLocal but does not add the centre, so it suits directions and not
// points.
Vec3 FromLocal(const WorldShape& box, Vec3 v) {
    return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z;
}

// Closest point of a rounded shape's segment to p.
Vec3 ClosestOnSegment(const WorldShape& s, Vec3 p) {
    float y = std::clamp(p.y, s.center.y - s.halfSegment, s.center.y + s.halfSegment);
    return {s.center.x, y, s.center.z};
}

// Solves t*t + 2*b*t + k = 0, which holds only for a unit d. With a sphere of radius 1 centred 5
// ahead, b is -5, k is 24 and disc is 1, so t is 5 - 1 = 4.
bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 d, float& t, Vec3& n) {
    Vec3 m = o - c;
    float b = Vec3::Dot(m, d);
    float k = Vec3::Dot(m, m) - r * r;
    // Outside the sphere and heading away: both roots lie behind the origin.
    if (k > 0 && b > 0) return false;
    float disc = b * b - k;
    if (disc < 0) return false;
    t = std::max(0.f, -b - std::sqrt(disc));
    n = (o + d * t - c) / r;
    return true;
}

}  // namespace

BoxRayStart BoxRayStart::Of(const WorldShape& box, Vec3 origin) {
    Vec3 o = box.ToLocal(origin);
    // The slack grows with the coordinates, as float rounding does: sizes adding up to 100 give
    // about 0.0002.
    return {o, kRaySlack * (MaxAbs(box.center) + MaxAbs(o) + MaxAbs(box.half))};
}

// Cuts the ray by the three pairs of parallel faces; it is inside the box from the last entry to
// the first exit. From x = -5 along +x, a box of half size 1 at the origin is entered at 4 and
// left at 6, so the hit is at 4 with a normal of -x. The direction must be a unit vector for that
// to be a distance.
bool RayBoxFrom(const WorldShape& s, const BoxRayStart& start, Vec3 dir, float maxDistance,
                float& distance, Vec3& normal) {
    Vec3 o = start.local;
    // Only the axes' rotation applies to a direction; the centre is already taken out of the
    // stored origin.
    Vec3 d{Vec3::Dot(dir, s.axis[0]), Vec3::Dot(dir, s.axis[1]), Vec3::Dot(dir, s.axis[2])};
    // A ray aimed at a corner that sticks out, as seen from its origin, touches the box in
    // that one point, and rounding alone would decide whether it hits: a sight line aimed at
    // a wall's corner would then run on past the wall. So the hit is decided on the box
    // grown by a slack as wide as the rounding of the coordinates involved, while the
    // distance stays that of the true box's face.
    float slack = start.slack;
    float tNear = -std::numeric_limits<float>::infinity();
    float grownNear = tNear;
    float grownFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    float nearSign = 0;
    for (int i = 0; i < 3; ++i) {
        float h = s.half[i];
        if (std::abs(d[i]) < kTiny) {
            // A ray parallel to these faces either stays between them, and they set no limit, or
            // can never get in.
            if (std::abs(o[i]) > h + slack) return false;
            continue;
        }
        float inv = 1 / d[i];
        float t1 = (-h - o[i]) * inv, t2 = (h - o[i]) * inv;
        float sign = -1;  // moving up the axis, the ray comes in through the lower face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The true entry decides the distance and which face gives the normal; on a tie the
        // earlier axis keeps it.
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
            nearSign = sign;
        }
        // Dividing by the direction's component turns a slack across the face into one along the
        // ray, which is larger at shallow angles.
        float widen = slack * std::abs(inv);
        grownNear = std::max(grownNear, t1 - widen);
        grownFar = std::min(grownFar, t2 + widen);
        if (grownNear > grownFar) return false;
    }
    // A negative entry means the origin is inside the box or already past it, and neither counts
    // as a hit.
    if (nearAxis < 0 || tNear < 0 || tNear > maxDistance) return false;
    distance = tNear;
    normal = s.axis[nearAxis] * nearSign;
    return true;
}

namespace {

bool RayBox(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance,
            Vec3& normal) {
    return RayBoxFrom(s, BoxRayStart::Of(s, origin), dir, maxDistance, distance, normal);
}

bool RayRounded(const WorldShape& s, Vec3 o, Vec3 d, float maxDistance, float& distance,
                Vec3& normal) {
    float r = s.radius;
    // As with boxes, a ray that starts inside the shape does not hit it.
    if ((o - ClosestOnSegment(s, o)).SqrLength() < r * r) return false;
    float best = std::numeric_limits<float>::infinity();
    Vec3 bestNormal;
    if (s.halfSegment > 0) {
        float mx = o.x - s.center.x, mz = o.z - s.center.z;
        float a = d.x * d.x + d.z * d.z;
        // A vertical ray runs parallel to the capsule's side and can only enter through a cap.
        if (a > kTiny) {
            float b = mx * d.x + mz * d.z;
            float k = mx * mx + mz * mz - r * r;
            float disc = b * b - a * k;
            if (disc >= 0) {
                // The smaller root is where the ray enters the endless cylinder around the
                // segment.
                float t = (-b - std::sqrt(disc)) / a;
                float y = o.y + t * d.y - s.center.y;
                // The cylinder counts only between the two cap centres; above or below them the
                // spheres decide.
                if (t >= 0 && std::abs(y) <= s.halfSegment) {
                    best = t;
                    bestNormal = Vec3{mx + t * d.x, 0, mz + t * d.z} / r;
                }
            }
        }
    }
    // Outside every part, the first part entered is where the union is entered.
    for (int cap = 0; cap < (s.halfSegment > 0 ? 2 : 1); ++cap) {
        Vec3 c = s.center + Vec3{0, cap == 0 ? -s.halfSegment : s.halfSegment, 0};
        float t;
        Vec3 n;
        // Both caps are tried, and a cap replaces the earlier result only when it is entered
        // sooner.
        if (RaySphere(c, r, o, d, t, n) && t < best) {
            best = t;
            bestNormal = n;
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the 3 + 3 face normals and the 9 edge-edge cross products.
    float R[3][3], AR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vec3::Dot(a.axis[i], b.axis[j]);
            // The epsilon keeps near-parallel edges from producing a null cross axis.
            AR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    // The offset is expressed in the first box's axes, so that box can be treated as axis-aligned
    // from here on.
    Vec3 tw = b.center - a.center;
    float t[3] = {Vec3::Dot(tw, a.axis[0]), Vec3::Dot(tw, a.axis[1]), Vec3::Dot(tw, a.axis[2])};
    const Vec3& ha = a.half;
    const Vec3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        float rb = hb.x * AR[i][0] + hb.y * AR[i][1] + hb.z * AR[i][2];
        // One axis with a gap is enough to prove the boxes apart: aligned boxes of half size 1
        // with centres 2.5 apart fail here, as 2.5 exceeds 2.
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha.x * AR[0][j] + ha.y * AR[1][j] + ha.z * AR[2][j];
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(tj) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * AR[i2][j] + ha[i2] * AR[i1][j];
            float rb = hb[j1] * AR[i][j2] + hb[j2] * AR[i][j1];
            // The offset along the cross product of the two edges, built from values already at
            // hand. That axis is not of unit length, but the extents it is compared with carry the
            // same scale.
            float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::abs(d) > ra + rb) return false;
        }
    }
    return true;
}

float RoundedBoxDistanceSq(const WorldShape& rounded, const WorldShape& box, Vec3& segPoint,
                           Vec3& boxPoint) {
    // Both returned points are in the box's frame, so callers must rotate any direction taken from
    // them back to the world.
    Vec3 a = box.ToLocal(SegmentBottom(rounded));
    Vec3 d{0, 0, 0};
    // For a sphere d stays zero and the segment is a single point.
    if (rounded.halfSegment > 0)
        d = box.ToLocal(rounded.center + Vec3{0, rounded.halfSegment, 0}) - a;
    float t = 0;
    float distSq = SegmentBoxDistanceSq(a, d, box.half, t);
    segPoint = a + d * t;
    boxPoint = ClampToBox(segPoint, box.half);
    return distSq;
}

}  // namespace

WorldShape WorldShape::Box(Vec3 center, Quat rotation, Vec3 halfExtents) {
    WorldShape s;
    s.type = ShapeType::Box;
    s.center = center;
    s.axis[0] = rotation * Vec3::Right();
    s.axis[1] = rotation * Vec3::Up();
    s.axis[2] = rotation * Vec3::Forward();
    s.half = halfExtents;
    return s;
}

WorldShape WorldShape::Sphere(Vec3 center, float radius) {
    WorldShape s;
    s.type = ShapeType::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

// The height includes both caps: height 2 with radius 0.5 leaves a half segment of 0.5. A height
// below twice the radius gives 0, which behaves as a sphere.
WorldShape WorldShape::Capsule(Vec3 center, float radius, float height) {
    WorldShape s;
    s.type = ShapeType::Capsule;
    s.center = center;
    s.radius = radius;
    s.halfSegment = std::max(0.f, height * 0.5f - radius);
    return s;
}

Aabb WorldShape::Bounds() const {
    if (rounded()) {
        Vec3 e{radius, radius + halfSegment, radius};
        return {center - e, center + e};
    }
    // Each world axis adds up how far the three box axes reach along it: a cube of half size 1
    // turned 45 degrees about y reaches about 1.41 along x and z.
    Vec3 e;
    for (int k = 0; k < 3; ++k)
        e[k] = std::abs(axis[0][k]) * half.x + std::abs(axis[1][k]) * half.y +
               std::abs(axis[2][k]) * half.z;
    return {center - e, center + e};
}

// The axes are perpendicular unit vectors, so dot products with them undo the box's rotation.
Vec3 WorldShape::ToLocal(Vec3 p) const {
    Vec3 v = p - center;
    return {Vec3::Dot(v, axis[0]), Vec3::Dot(v, axis[1]), Vec3::Dot(v, axis[2])};
}

// Finds the point a + t*d, with t from 0 to 1, that lies closest to a box centred on the origin
// with half sizes h. Returns the squared distance, 0 when the segment touches the box, and puts t
// in tOut.
float SegmentBoxDistanceSq(Vec3 a, Vec3 d, Vec3 h, float& tOut) {
    // The distance along the segment is a convex piecewise quadratic whose pieces change
    // where the segment crosses a face plane; minimise each piece exactly.
    auto distSq = [&](float t) {
        float s = 0;
        for (int i = 0; i < 3; ++i) {
            float v = a[i] + t * d[i];
            float e = v < -h[i] ? v + h[i] : (v > h[i] ? v - h[i] : 0.f);
            s += e * e;
        }
        return s;
    };
    // Two ends and at most two crossings on each of three axes make 8.
    float ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < kTiny) continue;
        for (float bound : {-h[i], h[i]}) {
            float t = (bound - a[i]) / d[i];
            // Crossings at or beyond the ends are left out, as 0 and 1 are already in the list.
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && ts[j - 1] > ts[j]; --j) std::swap(ts[j - 1], ts[j]);
    float best = distSq(0);
    tOut = 0;
    if (float e = distSq(1); e < best) {
        best = e;
        tOut = 1;
    }
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = ts[k], t1 = ts[k + 1];
        // Crossings that coincide, as on an edge or corner, leave a piece with no length worth
        // solving.
        if (t1 - t0 < 1e-9f) continue;
        // No face plane is crossed within a piece, so its midpoint tells which face each axis is
        // beyond throughout.
        float mid = 0.5f * (t0 + t1);
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            float v = a[i] + mid * d[i];
            // An axis on which the point is between the faces adds nothing to the distance.
            if (v >= -h[i] && v <= h[i]) continue;
            float bound = v < -h[i] ? -h[i] : h[i];
            num += d[i] * (a[i] - bound);
            den += d[i] * d[i];
        }
        // Sets the slope of the squared distance to zero and keeps the answer within the piece.
        // When den is 0 the distance does not change along the piece, so its start serves as well
        // as any point.
        float t = den > 0 ? std::clamp(-num / den, t0, t1) : t0;
        if (float e = distSq(t); e < best) {
            best = e;
            tOut = t;
        }
    }
    return best;
}

bool RayShape(const WorldShape& shape, Vec3 origin, Vec3 unitDir, float maxDistance,
              float& distance, Vec3& normal) {
    return shape.rounded() ? RayRounded(shape, origin, unitDir, maxDistance, distance, normal)
                           : RayBox(shape, origin, unitDir, maxDistance, distance, normal);
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.rounded() && b.rounded()) {
        float dx = b.center.x - a.center.x, dz = b.center.z - a.center.z;
        // The height left between two vertical segments, 0 when they overlap: centres 3 apart with
        // half segments 0.5 and 1 leave 1.5.
        float gap =
            std::max(0.f, std::abs(b.center.y - a.center.y) - a.halfSegment - b.halfSegment);
        float r = a.radius + b.radius;
        // Compared squared to spare a root; shapes that just touch count as overlapping.
        return dx * dx + dz * dz + gap * gap <= r * r;
    }
    if (!a.rounded() && !b.rounded()) return BoxBox(a, b);
    const WorldShape& rounded = a.rounded() ? a : b;
    const WorldShape& box = a.rounded() ? b : a;
    Vec3 p, q;
    return RoundedBoxDistanceSq(rounded, box, p, q) <= rounded.radius * rounded.radius;
}

// On true, moving s by normal * depth brings it out of the other shape to where they just touch.
// On false, normal and depth are left unset.
bool RoundedPenetration(const WorldShape& s, const WorldShape& other, Vec3 fallback, Vec3& normal,
                        float& depth) {
    float r = s.radius;
    if (other.rounded()) {
        float dy = s.center.y - other.center.y;
        float gap = std::max(0.f, std::abs(dy) - s.halfSegment - other.halfSegment);
        // Points from the other shape towards s, with the sign of the height difference put back
        // on the gap.
        Vec3 delta{s.center.x - other.center.x, dy < 0 ? -gap : gap, s.center.z - other.center.z};
        float dist = delta.Length();
        float reach = r + other.radius;
        if (dist > reach) return false;
        // Segments that meet give no direction to push along, so the caller's choice is used.
        normal = dist > 1e-6f ? delta / dist : fallback;
        depth = reach - dist;
        return true;
    }
    Vec3 p, q;
    float distSq = RoundedBoxDistanceSq(s, other, p, q);
    if (distSq > r * r) return false;
    if (distSq > 1e-12f) {
        float dist = std::sqrt(distSq);
        // The closest points are in the box's frame, so their direction is turned back to the
        // world.
        normal = FromLocal(other, (p - q) / dist);
        depth = r - dist;
        return true;
    }
    // The segment itself is inside the box: leave through the face that is nearest.
    Vec3 lo = other.ToLocal(SegmentBottom(s));
    Vec3 hi = other.ToLocal(s.center + Vec3{0, s.halfSegment, 0});
    depth = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float mn = std::min(lo[i], hi[i]), mx = std::max(lo[i], hi[i]);
        // Leaving upwards must carry the segment's lowest point plus the radius past the upper
        // face. With half size 1, a point at 0.4 and radius 0.5, up is 1.1 and down is 1.9, so it
        // leaves upwards.
        float up = other.half[i] - mn + r, down = mx + other.half[i] + r;
        if (up < depth) {
            depth = up;
            normal = other.axis[i];
        }
        if (down < depth) {
            depth = down;
            normal = -other.axis[i];
        }
    }
    return true;
}

}  // namespace nk
