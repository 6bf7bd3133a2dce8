#pragma once
// Base of the collider components. While active and enabled a collider is part of the
// running engine's physics world; switching it off (or deactivating its object) takes it
// out at once. Pose and field changes reach the world at the next physics stage or after
// PhysicsWorld::SyncTransforms(); until then queries see the collider where it was.

#include "platform/physics/Shapes.h"
#include "platform/scene/Component.h"

namespace nk {

class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;  // local offset of the shape from the object's origin

    // The shape from the object's current pose and this collider's fields.
    virtual WorldShape ComputeWorldShape() const = 0;
    // Whether the collider takes part as a trigger volume.
    virtual bool actsAsTrigger() const { return isTrigger; }

    // The shape and box as the physics world last saw them (freshly computed when the
    // collider is not in a world).
    WorldShape worldShape() const;
    Aabb bounds() const { return worldShape().Bounds(); }
    PhysicsWorld* world() const { return world_; }

    void OnEnable() final;
    void OnDisable() final;

    // World position, rotation and scale of the object, read once per shape.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Vec3 Apply(Vec3 local) const { return position + rotation * Vec3::Scale(local, scale); }
    };
    Pose WorldPose() const;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int proxy_ = -1;
};

}  // namespace nk
