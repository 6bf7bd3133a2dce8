// content-server: serves a content release folder for development and tests.
//   content-server <release-folder> [--port N]
// Prints "listening on 127.0.0.1:<port>" (port 0, the default, picks a free one) and runs
// until interrupted.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "ContentServer.h"
#include "LoopbackServer.h"

namespace {

const char kUsage[] = "usage: content-server <release-folder> [--port N]\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 2 && argc != 4) return Usage();
    std::string root = argv[1];
    int port = 0;
    if (argc == 4) {
        char* end = nullptr;
        long value = std::strtol(argv[3], &end, 10);
        if (std::string(argv[2]) != "--port" || end == argv[3] || *end != '\0' || value < 0 ||
            value > 65535)
            return Usage();
        port = static_cast<int>(value);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::cerr << "content-server: " << root << " is not a folder\n";
        return 1;
    }
    nk::tools::ContentServer server(root);
    int result = nk::tools::ServeUntilSignal("content-server", server.Start(port), port);
    server.Stop();
    return result;
}
