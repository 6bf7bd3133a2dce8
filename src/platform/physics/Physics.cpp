/*
 * Passes static calls on to the PhysicsWorld owned by the running engine, adding no checks or
 * state.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace nk {

// Looks the world up on every call, so no pointer is held here that could outlive it.
PhysicsWorld& Physics::world() {
    return Engine::Instance().Use<PhysicsWorld>();
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return world().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The full query needs somewhere to write its hit; a yes-or-no caller gets a local that is
    // dropped.
    RaycastHit ignored;
    return world().Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                           int layerMask, QueryTriggerInteraction triggers) {
    return world().OverlapSphere(center, radius, results, layerMask, triggers);
}

void Physics::SyncTransforms() {
    world().SyncTransforms();
}

}  // namespace nk
