/*
 * Describes the box's fields by name and builds its world shape from the object's current pose.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/templates/ComponentRegistry.h"

namespace nk {

void BoxCollider::Describe(FieldList<BoxCollider>& f) {
    f.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("size", &BoxCollider::size);
}

WorldShape BoxCollider::ComputeWorldShape() const {
    Pose pose = WorldPose();
    // Size 2 at scale -3 gives -3; the signs are dropped below so half extents are never negative.
    Vec3 s = Vec3::Scale(size, pose.scale) * 0.5f;
    return WorldShape::Box(pose.Apply(center), pose.rotation,
                           {std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

}  // namespace nk
