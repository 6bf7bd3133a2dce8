/*
 * Turns the collider's local centre and radius into a world-space sphere.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/templates/ComponentRegistry.h"

namespace nk {

void SphereCollider::Describe(FieldList<SphereCollider>& f) {
    f.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("radius", &SphereCollider::radius);
}

WorldShape SphereCollider::ComputeWorldShape() const {
    Pose pose = WorldPose();
    // Mirrored axes count by size: scale (1, -3, 2) turns radius 0.5 into 1.5.
    Vec3 s{std::abs(pose.scale.x), std::abs(pose.scale.y), std::abs(pose.scale.z)};
    return WorldShape::Sphere(pose.Apply(center), radius * std::max({s.x, s.y, s.z}));
}

}  // namespace nk
