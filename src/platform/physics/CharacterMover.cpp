/*
 * Moves an upright capsule in short steps and pushes it out of nearby solid shapes after each one,
 * so the part of the motion along a surface remains. Obstacles are gathered once, from the box
 * swept by the whole motion. The transform is written once at the end, and the physics world is
 * then refreshed for this collider.
 */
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
    WorldShape shape = ComputeWorldShape();

    float step = std::max(shape.radius * 0.5f, 1e-3f);
    // A world radius of 0.5 gives steps of 0.25, so a motion of 1.1 takes 5. Zero motion still
    // takes one, which resolves existing overlaps.
    int steps = std::clamp(static_cast<int>(std::ceil(motion.Length() / step)), 1, kMaxSubsteps);
    Aabb start = shape.Bounds();
    Aabb swept = Aabb::Union(start, start.Translated(motion)).Expanded(skinWidth + 0.01f);
    nearby_.clear();
    w->ForEachNear(swept, LayerMask::kEverything,
                   [&](const Collider& c, const WorldShape& s, bool trigger) {
                       if (trigger || c.transform().IsChildOf(self) || c.gameObject().destroying())
                           return;
                       nearby_.push_back(s);
                   });

    // Zero motion has no direction to normalise, so a fixed axis is used.
    Vec3 fallback = motion.SqrLength() > 0 ? -motion.Normalized() : Vec3::Right();
    Vec3 offset;
    Vec3 part = motion / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        shape.center += part;
        offset += part;
        Depenetrate(shape, offset, fallback);
    }
    // The summed offset is applied, not the shape's center, which may lie away from the object's
    // origin.
    self.SetPosition(self.position() + offset);
    w->Refresh(*this);
    return flags_;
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
