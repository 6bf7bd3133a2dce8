#pragma once
// Upright capsule collider: it stays vertical whatever the object's rotation (characters
// and props stand on the floor). `height` includes both caps; the radius grows with the
// horizontal world scale and the height with the vertical one.

#include "platform/physics/Collider.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;

    WorldShape ComputeWorldShape() const override;
    static void Describe(FieldList<CapsuleCollider>& fields);

    // The shape shared with the character mover.
    static WorldShape Upright(const Pose& pose, Vec3 center, float radius, float height);
};

}  // namespace nk
