#pragma once
// Static entry to the running engine's physics world, for game code:
//   RaycastHit hit;
//   if (Physics::Raycast(eye, dir, hit, 20, LayerMask::GetMask({"Wall"}))) ...

#include <limits>
#include <vector>

#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace nk {

class PhysicsWorld;

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static PhysicsWorld& world();

    // Whether a ray from `origin` along `direction` meets a collider on `layerMask` within
    // `maxDistance`; `hit` gets the nearest one. Triggers are skipped unless asked for.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Replaces `results` with the colliders touching the sphere; returns how many.
    static int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                             int layerMask = LayerMask::kEverything,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    static void SyncTransforms();
};

}  // namespace nk
