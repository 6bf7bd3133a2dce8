// nk_atlas --svg FOLDER --json OUT.json --png OUT.png [--padding N] [--max-size N]
// Rasterises every SVG of FOLDER and packs them into one atlas texture and sprite table.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "AtlasBuilder.h"

namespace {

// Turns the command line into AtlasOptions and hands them to BuildAtlas, which does all the work.
// The exit code is 0 on success or for --help, 1 with the builder's error when the atlas cannot be
// built, and 2 with the usage text when the arguments are unusable.
const char kUsage[] =
    "usage: nk_atlas --svg FOLDER --json OUT.json --png OUT.png [--padding N] [--max-size N]\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::cout << kUsage;
        return 0;
    }
    nk::tools::AtlasOptions options;
    for (int i = 1; i < argc; ++i) {
        // An option given last has no value, matches none of the branches below and is treated
        // like an unknown one.
        const bool hasValue = i + 1 < argc;
        if (hasValue && !std::strcmp(argv[i], "--svg")) {
            options.svgFolder = argv[++i];
        } else if (hasValue && !std::strcmp(argv[i], "--json")) {
            options.jsonPath = argv[++i];
        } else if (hasValue && !std::strcmp(argv[i], "--png")) {
            options.pngPath = argv[++i];
        } else if (hasValue && !std::strcmp(argv[i], "--padding")) {
            options.padding = std::atoi(argv[++i]);
        } else if (hasValue && !std::strcmp(argv[i], "--max-size")) {
            options.maxSize = std::atoi(argv[++i]);
        } else {
            // Emptying a required option makes the check after the loop print the usage, even when
            // --svg was given earlier.
            options.svgFolder.clear();
            break;
        }
    }
    if (options.svgFolder.empty() || options.jsonPath.empty() || options.pngPath.empty() ||
        options.padding < 0 || options.maxSize <= 0) {
        std::cerr << kUsage;
        return 2;
    }
    std::string error;
    if (!nk::tools::BuildAtlas(options, error)) {
        std::cerr << "nk_atlas: " << error << "\n";
        return 1;
    }
    return 0;
}
