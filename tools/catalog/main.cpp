// nk_catalog --out DIR --add TYPE SOURCE_DIR DEST_SUBDIR [--add ...]
// Copies the content of every source folder to DIR/DEST_SUBDIR and writes DIR/catalog.json.

#include <cstring>
#include <iostream>

#include "CatalogBuilder.h"

namespace {

const char kUsage[] = "usage: nk_catalog --out DIR --add TYPE SOURCE_DIR DEST_SUBDIR ...\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::cout << kUsage;
        return 0;
    }
    std::string out;
    std::vector<nk::tools::CatalogSource> sources;
    // Each option tests that its operands exist before reading them, so one cut short falls
    // through to the usage branch: with `--add T src` alone argc is 4, and at i = 1 the test 1 + 3
    // < 4 fails.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--add") && i + 3 < argc) {
            sources.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
            // Skips the three operands; the loop's own ++i steps past `--add` itself.
            i += 3;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << "nk_catalog: --out is required\n";
        return 2;
    }
    std::vector<nk::tools::CatalogItem> items;
    std::string error;
    // The || runs WriteCatalog only after CollectCatalog succeeds, so a malformed or duplicate
    // asset stops the run before the output folder is written. Either failure exits with 1, while
    // a bad command line exits with 2.
    if (!nk::tools::CollectCatalog(sources, items, error) ||
        !nk::tools::WriteCatalog(items, out, error)) {
        std::cerr << "nk_catalog: " << error << "\n";
        return 1;
    }
    std::cout << "nk_catalog: " << items.size() << " assets in " << out << "\n";
    return 0;
}
