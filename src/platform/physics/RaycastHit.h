#pragma once
// What a ray cast reports about the nearest collider it met, and whether queries see
// trigger colliders.

#include "platform/math/Vec.h"

namespace nk {

class Collider;
class GameObject;
class Transform;

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // unit, facing the ray
    float distance = 0;
    Collider* collider = nullptr;  // valid for the current frame only; keep a Ref to hold on

    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace nk
