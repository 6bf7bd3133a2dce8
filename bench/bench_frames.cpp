// The logic frame of a map node timed by its own clock, without Google Benchmark, so that
// the same program runs natively and as wasm under Node and the two figures compare:
//   bench_frames shipped|bench [warm-up frames] [measured frames]
// "shipped" plays the first level on its own map, "bench" on the 30-guard map of bench_node.
// Prints one line: the map, its guards, the frames measured, and their minimum and median in
// microseconds.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "NodeRun.h"
#include "app/Registration.h"
#include "platform/assets/AssetSystem.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const bool known =
        argc >= 2 && (!std::strcmp(argv[1], "shipped") || !std::strcmp(argv[1], "bench"));
    if (!known) {
        std::fprintf(stderr, "usage: bench_frames shipped|bench [warm-up frames] [frames]\n");
        return 2;
    }
    const bool shipped = !std::strcmp(argv[1], "shipped");
    const int warmUp = argc >= 3 ? std::atoi(argv[2]) : 600;
    const int frames = argc >= 4 ? std::atoi(argv[3]) : 1800;
    if (warmUp < 0 || frames < 1) {
        std::fprintf(stderr, "the frame counts are a warm-up of 0 or more and 1 or more frames\n");
        return 2;
    }

    std::string pattern = (fs::temp_directory_path() / "nk-bench-frames-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    nk::AssetSystem::SetContentDir(nkbench::ContentWithBenchMap(folder));
    app::RegisterEverything();
    std::vector<double> times(static_cast<size_t>(frames));
    size_t guards = 0;
    {
        nkbench::NodeRun node(shipped ? "" : nkbench::kBenchMapKey);
        guards = node.guards.size();
        for (int i = 0; i < warmUp; ++i) node.Frame();
        // A wasm engine runs a function on quickly compiled code until it has compiled the
        // optimised code in the background, which for the big functions of the link-time
        // optimised build outlasts the warm-up: the pause lets it finish, else the median
        // mixes the two.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (double& us : times) us = node.Frame();
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %zu guards, %d frames, min %.1f us, median %.1f us\n", argv[1], guards, frames,
                times.front(), times[times.size() / 2]);
    fs::remove_all(folder);
    return 0;
}
