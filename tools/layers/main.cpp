// nk_layer_check --root DIR [--stamp FILE] --layer FOLDER[,FOLDER...] [--layer ...] | --help
// Layers from the bottom up; folders given together form one layer and may use each other.
// Prints every include that runs upward (file:line) and every file in no layer, and fails if
// there is any; on success touches the stamp file, so the build re-runs the check only when a
// source changes.

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "LayerCheck.h"

namespace {
const char* const kUsage =
    "usage: nk_layer_check --root DIR [--stamp FILE] --layer FOLDER[,FOLDER...] ...\n";
}  // namespace

int main(int argc, char** argv) {
    std::string root, stamp;
    std::vector<nk::tools::Layer> layers;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            std::cout << kUsage;
            return 0;
        } else if (!std::strcmp(argv[i], "--root") && i + 1 < argc) {
            root = argv[++i];
        } else if (!std::strcmp(argv[i], "--stamp") && i + 1 < argc) {
            stamp = argv[++i];
        } else if (!std::strcmp(argv[i], "--layer") && i + 1 < argc) {
            nk::tools::Layer layer;
            std::stringstream folders(argv[++i]);
            for (std::string folder; std::getline(folders, folder, ',');)
                if (!folder.empty()) layer.folders.push_back(folder);
            layers.push_back(std::move(layer));
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (root.empty() || layers.empty()) {
        std::cerr << "nk_layer_check: --root and at least one --layer are required\n";
        return 2;
    }
    const nk::tools::LayerReport report = nk::tools::CheckLayers(root, layers);
    for (const auto& up : report.upward)
        std::cerr << root << "/" << up.file << ":" << up.line << ": error: includes \"" << up.header
                  << "\": " << up.fromFolder << " may not use " << up.toFolder
                  << ", which is not below it\n";
    for (const auto& file : report.unplaced)
        std::cerr << root << "/" << file << ": error: its folder is in no layer\n";
    if (!report.upward.empty() || !report.unplaced.empty()) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << report.includesChecked << " includes checked\n";
    return 0;
}
