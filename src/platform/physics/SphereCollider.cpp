#include "platform/physics/SphereCollider.h"

namespace nk {

WorldShape SphereCollider::ComputeWorldShape() const {
    Pose pose = WorldPose();
    Vec3 s{std::abs(pose.scale.x), std::abs(pose.scale.y), std::abs(pose.scale.z)};
    return WorldShape::Sphere(pose.Apply(center), radius * std::max({s.x, s.y, s.z}));
}

}  // namespace nk
