#pragma once
// What the bot takes in of a map on screen: the floor it can walk (the map's navigation mesh,
// baked for the player's size from the ground and the walls that stand, so an opened gate is
// floor) and the walls that stop sight, as a walk grid.

#include <vector>

#include "autoplay/ConeSafety.h"

namespace nk {
class GameObject;
}

namespace Core {
class MapController;
}

namespace Autoplay {

class WalkGrid;

// Quarter-unit cells: walls are whole units, and the player a little over half a unit wide.
inline constexpr float kSightCell = 0.25f;

// False (the grid left empty) when the ground bakes no walkable floor.
bool ReadMapFloor(const nk::GameObject& mapRoot, const nk::GameObject& ground, WalkGrid& grid);

// The cones the map's living guards and bosses draw now (a dying one's is gone).
void ReadViewCones(const Core::MapController& map, std::vector<ViewCone>& cones);

}  // namespace Autoplay
