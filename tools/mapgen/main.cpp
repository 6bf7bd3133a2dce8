// nk_mapgen IN.json OUT.json: builds the map template of one layout of content/maps/; the
// template's key is the layout's file name.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "MapTemplate.h"

namespace {

const char kUsage[] = "usage: nk_mapgen IN.json OUT.json\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json source = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || source.is_discarded()) {
        std::cerr << "nk_mapgen: " << argv[1] << ": " << (in ? "not JSON" : "cannot read the file")
                  << "\n";
        return 1;
    }
    nk::tools::MapLayout layout;
    std::string error;
    if (!nk::tools::ParseMapLayout(source, layout, error)) {
        std::cerr << "nk_mapgen: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    const std::string key = std::filesystem::path(argv[1]).stem().string();
    std::ofstream out(argv[2], std::ios::trunc);
    out << nk::tools::BuildMapTemplate(key, layout).dump(1) << "\n";
    if (!out.flush()) {
        std::cerr << "nk_mapgen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
