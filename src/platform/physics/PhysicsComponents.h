#pragma once
// Makes the collider components known to object templates as "BoxCollider",
// "SphereCollider", "CapsuleCollider" and "CharacterMover"; call once at start-up,
// before templates are read.

namespace nk {

void RegisterPhysicsComponents();

}  // namespace nk
