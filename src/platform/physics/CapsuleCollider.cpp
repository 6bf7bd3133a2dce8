/*
 * Describes the capsule's fields and builds its vertical world shape, leaving the pose's rotation
 * to affect only where the center lands.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/templates/ComponentRegistry.h"

namespace nk {

void CapsuleCollider::Describe(FieldList<CapsuleCollider>& f) {
    f.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height);
}

WorldShape CapsuleCollider::Upright(const Pose& pose, Vec3 center, float radius, float height) {
    // The larger horizontal scale wins, which keeps the capsule round: x scale 1 and z scale -2
    // turn radius 0.5 into 1.
    float horizontal = std::max(std::abs(pose.scale.x), std::abs(pose.scale.z));
    return WorldShape::Capsule(pose.Apply(center), radius * horizontal,
                               height * std::abs(pose.scale.y));
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
    return Upright(WorldPose(), center, radius, height);
}

}  // namespace nk
