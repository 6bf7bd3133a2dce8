#pragma once
// Oriented box collider: `size` and `center` are in the object's local space, so the box
// turns with the object and stretches with its world scale.

#include "platform/physics/Collider.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class BoxCollider final : public Collider {
public:
    Vec3 size = Vec3::One();

    WorldShape ComputeWorldShape() const override;
    static void Describe(FieldList<BoxCollider>& fields);
};

}  // namespace nk
