/*
 * Enters the colliders and the mover in the shared component registry, pairing each class with a
 * string key.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/SphereCollider.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void RegisterPhysicsComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    // Templates refer to the string, so renaming a class must leave it unchanged.
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<CharacterMover>("CharacterMover");
}

}  // namespace nk
