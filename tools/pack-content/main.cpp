// pack-content: makes the key pair that signs content releases and builds releases.
//   pack-content keygen <keyfile>
//       writes a new key pair to <keyfile> (outside every repository, mode 0600) and prints
//       its public half, the value of the PatchSignKey setting (NK_PATCH_SIGN_KEY)
//   pack-content pack <content-folder> <release-folder> --key <keyfile> [--version N]
//       builds a release from built content (build/content) into <release-folder>

#include <cstdlib>
#include <iostream>
#include <string>

#include "ReleasePacker.h"
#include "SigningKey.h"

namespace {

const char kUsage[] =
    "usage: pack-content keygen <keyfile>\n"
    "       pack-content pack <content-folder> <release-folder> --key <keyfile> [--version N]\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

int Keygen(const std::string& path) {
    std::string error;
    nk::tools::SigningKey key = nk::tools::SigningKey::Generate();
    if (!key.Save(path, NK_SOURCE_DIR, error)) {
        std::cerr << "pack-content: " << error << '\n';
        return 1;
    }
    std::cout << key.PublicHex() << std::endl;
    return 0;
}

int Pack(int argc, char** argv) {
    if (argc < 4) return Usage();
    std::string content = argv[2], release = argv[3], keyFile;
    int64_t version = 0;
    for (int i = 4; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--key") {
            keyFile = value;
        } else if (option == "--version") {
            char* end = nullptr;
            long long parsed = std::strtoll(value, &end, 10);
            if (end == value || *end != '\0' || parsed < 1) return Usage();
            version = parsed;
        } else {
            return Usage();
        }
    }
    if (keyFile.empty()) return Usage();
    std::string error;
    std::optional<nk::tools::SigningKey> key = nk::tools::SigningKey::Load(keyFile, error);
    if (!key || !nk::tools::ReleasePacker(*key, std::cout).Pack(content, release, version, error)) {
        std::cerr << "pack-content: " << error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" && argc == 2) {
        std::cout << kUsage;
        return 0;
    }
    if (command == "keygen" && argc == 3) return Keygen(argv[2]);
    if (command == "pack") return Pack(argc, argv);
    return Usage();
}
