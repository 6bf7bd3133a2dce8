#include "platform/physics/CharacterMover.h"

#include <cmath>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {
namespace {
constexpr int kResolvePasses = 4;  // enough for the inside corner of two walls
}

void CharacterMover::Describe(FieldList<CharacterMover>& f) {
    f.Field("center", &Collider::center)
        .Field("radius", &CharacterMover::radius)
        .Field("height", &CharacterMover::height)
        .Field("skinWidth", &CharacterMover::skinWidth);
}

WorldShape CharacterMover::ComputeWorldShape() const {
    return CapsuleCollider::Upright(WorldPose(), center, radius, height);
}

CollisionFlags CharacterMover::Move(Vec3 motion) {
    flags_ = CollisionFlags::None;
    PhysicsWorld* w = world();
    if (!w || !isActiveAndEnabled()) return flags_;
    Transform& self = transform();
    const WorldShape start = ComputeWorldShape();

    // The corner probes below look up to a radius aside and ahead of the plain move.
    Aabb bounds = start.Bounds();
    Aabb swept = Aabb::Union(bounds, bounds.Translated(motion))
                     .Expanded(skinWidth + 0.01f + start.radius * 2);
    nearby_.clear();
    w->ForEachNear(swept, LayerMask::kEverything,
                   [&](const Collider& c, const WorldShape& s, bool trigger) {
                       if (trigger || c.transform().IsChildOf(self) || c.gameObject().destroying())
                           return;
                       nearby_.push_back(s);
                   });

    WorldShape shape = start;
    Vec3 offset = Sweep(shape, motion);
    if (const float slip = CornerSlip(start, motion, offset); slip != 0) {
        // Caught head-on by an edge with open floor just aside: go on at the same speed
        // half aside, so the character rounds the corner (a door's jamb) instead of sticking.
        const Vec3 ahead = Vec3{motion.x, 0, motion.z}.Normalized();
        const Vec3 aside = Vec3::Cross(Vec3::Up(), ahead) * slip;
        shape = start;
        offset = Sweep(shape, (ahead + aside).Normalized() * motion.Length());
    }
    self.SetPosition(self.position() + offset);
    w->Refresh(*this);
    return flags_;
}

Vec3 CharacterMover::Sweep(WorldShape& shape, Vec3 motion) {
    const float step = std::max(shape.radius * 0.5f, 1e-3f);
    const int steps =
        std::clamp(static_cast<int>(std::ceil(motion.Length() / step)), 1, kMaxSubsteps);
    const Vec3 fallback = motion.SqrLength() > 0 ? -motion.Normalized() : Vec3::Right();
    Vec3 offset;
    const Vec3 part = motion / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        shape.center += part;
        offset += part;
        Depenetrate(shape, offset, fallback);
    }
    return offset;
}

float CharacterMover::CornerSlip(const WorldShape& start, Vec3 motion, Vec3 moved) {
    const Vec3 flat{motion.x, 0, motion.z};
    const float length = flat.Length();
    if (!HasFlag(flags_, CollisionFlags::Sides) || length < 1e-5f) return 0;
    const Vec3 ahead = flat / length;
    // A slide along a wall makes headway; only a move that a contact all but stopped is
    // looked at.
    if (Vec3::Dot(moved, ahead) > kCaughtShare * length) return 0;
    const Vec3 aside = Vec3::Cross(Vec3::Up(), ahead);
    const CollisionFlags kept = flags_;
    // Does a step `side` leave the floor ahead free for a radius?
    auto opensAhead = [&](Vec3 side) {
        WorldShape probe = start;
        const Vec3 across = Sweep(probe, side);
        if ((across - side).SqrLength() > 1e-6f) return false;  // blocked on the way aside
        const Vec3 forward = ahead * start.radius;
        return Vec3::Dot(Sweep(probe, forward), ahead) > 0.9f * start.radius;
    };
    float slip = 0;
    for (int k = 1; k <= kCornerProbes && slip == 0; ++k) {
        const float distance = start.radius * static_cast<float>(k) / kCornerProbes;
        const bool left = opensAhead(aside * distance), right = opensAhead(aside * -distance);
        if (left && right) break;  // open on both sides: nothing to round
        slip = left ? 1.f : right ? -1.f : 0.f;
    }
    flags_ = kept;
    return slip;
}

void CharacterMover::Depenetrate(WorldShape& shape, Vec3& offset, Vec3 fallback) {
    // Half-radius steps plus at most a quarter radius of slack keep the capsule's core on
    // the near side of any wall, however thin.
    float skin = std::clamp(skinWidth, 0.f, shape.radius * 0.25f);
    for (int pass = 0; pass < kResolvePasses; ++pass) {
        bool pushed = false;
        for (const WorldShape& other : nearby_) {
            Vec3 normal;
            float depth;
            if (!RoundedPenetration(shape, other, fallback, normal, depth) || depth <= skin)
                continue;
            // A depth of 0.08 with a skin of 0.05 pushes by 0.03 and leaves the skin's overlap in
            // place.
            Vec3 push = normal * (depth - skin);
            shape.center += push;
            offset += push;
            pushed = true;
            // Surfaces tilted up to about 45 degrees count as below or above; steeper ones are
            // sides.
            flags_ = flags_ | (normal.y > 0.7f    ? CollisionFlags::Below
                               : normal.y < -0.7f ? CollisionFlags::Above
                                                  : CollisionFlags::Sides);
        }
        // A push out of one shape can lead into another, so passes repeat until one finds nothing
        // to push.
        if (!pushed) return;
    }
}

}  // namespace nk
