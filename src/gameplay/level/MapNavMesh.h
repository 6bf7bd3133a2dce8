#pragma once
// Bakes the navigation mesh the guards walk for a map that has just been made: its ground
// (a plane mesh, as far as its corners reach) with every solid wall box below the map's
// root as an obstacle. The closed gate is one of them, so guards never walk round it.

namespace nk {
class GameObject;
}

namespace Core {

// False (and the navigation system's error line) when nothing walkable is left.
bool BuildMapNavMesh(const nk::GameObject& mapRoot, const nk::GameObject& ground);

}  // namespace Core
