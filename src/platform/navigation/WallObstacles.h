#pragma once
// Feeds a map's walls to the navigation builder: every enabled, non-trigger box collider
// below the map's root whose object is on one of the wall layers becomes an obstacle box.
// Objects switched off (their own or a parent's active flag below the root) are left out;
// a root still being made counts its walls as they will stand.

namespace nk {

class GameObject;
class NavMeshBuilder;

// `wallLayers` is a layer mask (LayerMask::Bit). Returns how many boxes were added.
int AddWallObstacles(NavMeshBuilder& builder, const GameObject& mapRoot, int wallLayers);

}  // namespace nk
