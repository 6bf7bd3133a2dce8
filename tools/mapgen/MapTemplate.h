#pragma once
// Turns a checked layout into the map's object template: a root named after the map with its
// MapController, and children for the light, the ground, the merged walls, the start, the
// gate and exit, the patrol points, the placed guards (nested Enemy_Normal / Enemy_Boss with
// their controller's fields overridden) and the spawn points of the bonus waves.

#include <nlohmann/json.hpp>
#include <string>

#include "MapLayout.h"

namespace nk::tools {

// Height of a wall box; the Wall template's cap sits on top of it.
inline constexpr double kWallHeight = 1.2;

nlohmann::json BuildMapTemplate(const std::string& key, const MapLayout& layout);

}  // namespace nk::tools
