#pragma once
// Feeds a map's walls to the navigation builder: every enabled, non-trigger box collider
// on the "Wall" layer below the map's root becomes an obstacle box.

namespace nk {

class GameObject;
class NavMeshBuilder;

// Returns how many boxes were added.
int AddWallObstacles(NavMeshBuilder& builder, const GameObject& mapRoot);

}  // namespace nk
