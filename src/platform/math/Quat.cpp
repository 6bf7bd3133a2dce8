/*
 * Builds, blends and takes apart unit quaternions, with angles going in and out in degrees. Euler
 * is a product of AngleAxis turns, and EulerAngles undoes that same product. RotateTowards
 * measures the gap with Angle and hands a fraction of it to Slerp, which expects unit inputs.
 */
#include "platform/math/Quat.h"

namespace nk {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.Normalized();
    // A quaternion holds half the angle: 90 degrees about up gives h = 45 degrees and (0, 0.707,
    // 0, 0.707).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::Euler(float pitch, float yaw, float roll) {
    return AngleAxis(yaw, Vec3::Up()) * AngleAxis(pitch, Vec3::Right()) *
           AngleAxis(roll, Vec3::Forward());
}

Quat Quat::Normalized() const {
    float l = std::sqrt(Dot(*this, *this));
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < kEpsilon) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    // An `up` parallel to f leaves no right axis, so world up stands in, or world right when f
    // itself is nearly vertical.
    if (r.SqrLength() < kEpsilon)
        r = Vec3::Cross(std::fabs(f.y) < 0.99f ? Vec3::Up() : Vec3::Right(), f);
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Columns r, u, f form the rotation matrix; convert to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // The branches keep s well above zero. Facing -z, the trace is -1 and m11 is largest, so s = 4
    // and q = (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal inputs sin(th) approaches zero, so blend linearly instead of dividing by
    // it.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    // 90 degrees apart with a limit of 30 gives t = 1/3.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    // A tiny negative angle ends up at or just under 360 and is reported as 0.
    return a >= 360.f - 1e-4f ? 0.f : a;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    float sinX = 2.f * (w * x - y * z);
    sinX = std::clamp(sinX, -1.f, 1.f);
    float ex, ey, ez;
    // Near ±90 degrees of pitch, yaw and roll turn about the same axis, so yaw takes both and roll
    // is 0.
    if (std::fabs(sinX) > 0.9999f) {
        ex = std::asin(sinX);
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0.f;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

}  // namespace nk
