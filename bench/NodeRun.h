// A busy map node as the game runs it, shared by bench_node (Google Benchmark, native only)
// and bench_frames (a self-timed loop built for the native and the web tree). The built
// content is booted the way the start-up scene boots it, the level flow loads a map node and
// each frame the joystick steers the player along the navigation mesh towards one guard after
// another while Engine::Frame runs everything else.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/engine/Engine.h"

namespace nkbench {

// The generated map: a 40 x 60 floor with 200 walls (its border among them, a quarter of the
// crates turned), 30 "Enemy_Normal" guards on three-point patrols and 20 "scene_money" pickups.
inline constexpr const char* kBenchMapKey = "Map_Bench";
inline constexpr int kBenchGuards = 30;

// The built content with the bench map added to its catalogue, and the data folder, in a
// folder of the run's own; returns the content folder.
std::string ContentWithBenchMap(const std::filesystem::path& dir);

struct NodeRun {
    nk::Engine engine;
    std::vector<nk::Ref<Core::NormalEnemyController>> guards;  // null once a body is gone
    int frame = 0;
    std::vector<nk::Vec3> path;  // the player's walk to its current guard
    size_t corner = 0;

    // Loads the first level with mapKey in place of its map; an empty key keeps the level's
    // own shipped map. The registration and the content folder come first.
    explicit NodeRun(const std::string& mapKey);

    // Returns the microseconds Engine::Frame took.
    double Frame();

    struct Census {
        int patrolling = 0, alerted = 0, down = 0;
    };
    Census Count() const;
};

}  // namespace nkbench
