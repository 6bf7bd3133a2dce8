#pragma once
// Sphere collider; the radius grows with the largest axis of the object's world scale.

#include "platform/physics/Collider.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    WorldShape ComputeWorldShape() const override;
    static void Describe(FieldList<SphereCollider>& fields);
};

}  // namespace nk
