/*
 * Joins the engine's physics world on enable, leaves it on disable, and takes its shape from that
 * world while it belongs to one.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace nk {

void Collider::OnEnable() {
    if (Engine::HasInstance()) Engine::Instance().Use<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    // There is no world to leave if enabling found no engine.
    if (world_) world_->Unregister(*this);
}

WorldShape Collider::worldShape() const {
    return world_ ? world_->shapeOf(*this) : ComputeWorldShape();
}

Collider::Pose Collider::WorldPose() const {
    const Transform& t = transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}

}  // namespace nk
