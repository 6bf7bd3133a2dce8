#pragma once
// The JSON summary of the game state that --report-state writes at exit.

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace app {

nlohmann::json BuildStateReport(nk::Engine& engine);

}  // namespace app
