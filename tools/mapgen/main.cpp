// nk_mapgen IN.json OUT.json: builds the map template of one layout of content/maps/; the
// template's key is the layout's file name.
// nk_mapgen --generate SEED OUT.json: writes the layout the generator makes from SEED.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "MapGenerator.h"
#include "MapTemplate.h"

namespace {

const char kUsage[] =
    "usage: nk_mapgen IN.json OUT.json\n"
    "       nk_mapgen --generate SEED OUT.json   (SEED from 0 to 1000000000)\n";

int Generate(const char* seedText, const char* outPath) {
    char* end = nullptr;
    const long long seed = std::strtoll(seedText, &end, 10);
    // An empty text and trailing characters ("12x" stops at the x) are refused. A number too big
    // for long long needs no check of its own: strtoll then returns its largest or smallest value,
    // which is out of range here.
    if (!*seedText || *end || seed < 0 || seed > 1'000'000'000) {
        std::cerr << "nk_mapgen: --generate takes a seed from 0 to 1000000000\n" << kUsage;
        return 2;
    }
    // Opened after the seed is accepted, so a bad seed leaves an existing file as it was. Binary
    // mode keeps line ends the same on each platform.
    std::ofstream out(outPath, std::ios::trunc | std::ios::binary);
    out << nk::tools::GenerateMapLayout(static_cast<uint32_t>(seed));
    // Flushing brings out errors still hidden by the buffer, such as a full disk; a failed open
    // shows up here as well.
    if (!out.flush()) {
        std::cerr << "nk_mapgen: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc == 4 && !std::strcmp(argv[1], "--generate")) return Generate(argv[2], argv[3]);
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const nlohmann::json source = nlohmann::json::parse(text.str(), nullptr, false);
    // An empty file opens well and is reported as not JSON; one that cannot be opened fails the
    // stream test.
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
    // "maps/Cave.json" gives the key "Cave".
    const std::string key = std::filesystem::path(argv[1]).stem().string();
    // Truncates the old template, so it comes after the layout has passed its checks.
    std::ofstream out(argv[2], std::ios::trunc);
    out << nk::tools::BuildMapTemplate(key, layout).dump(1) << "\n";
    if (!out.flush()) {
        std::cerr << "nk_mapgen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
