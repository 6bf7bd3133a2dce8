// content-server: serves a content release folder for development and tests.
//   content-server <release-folder> [--port N] [--host ADDRESS] [--allow-origin ORIGIN]
//                  [--also FOLDER]
// Prints "listening on <host>:<port>" (port 0, the default, picks a free one) and runs until
// interrupted.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "ContentServer.h"
#include "CrossOrigin.h"
#include "LoopbackServer.h"

namespace {

const char kUsage[] =
    "usage: content-server <release-folder> [--port N] [--host ADDRESS] [--allow-origin ORIGIN]\n"
    "                      [--also FOLDER]\n"
    "  --port N               the port to listen on (default 0: any free one)\n"
    "  --host ADDRESS         the address to listen on (default 127.0.0.1, this machine only;\n"
    "                         0.0.0.0 lets a phone on the same network in)\n"
    "  --allow-origin ORIGIN  the one web page origin (http://host:port) that may fetch from\n"
    "                         it (default *: any)\n"
    "  --also FOLDER          also serve FOLDER's files, those the release folder lacks (a\n"
    "                         run-settings.json beside a web build)\n";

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
    // The folder has to come first, so an option in its place is refused. An empty argument gets
    // past this test and is turned down by the folder check below.
    if (argc < 2 || argv[1][0] == '-') return Usage();
    std::string root = argv[1];
    int port = 0;
    std::string host = "127.0.0.1";
    std::string allowOrigin = "*";
    std::string also;
    // Options are read as pairs of name and value, hence the step of 2; a name left without a
    // value ends in the usage text.
    for (int i = 2; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (option == "--port") {
            char* end = nullptr;
            long number = std::strtol(value, &end, 10);
            // `end == value` catches text with no digits, and `*end` catches a tail such as the x
            // in "80x". A number too big for long is clamped by strtol to its limit, which the
            // range test then refuses.
            if (end == value || *end != '\0' || number < 0 || number > 65535) return Usage();
            port = static_cast<int>(number);
        } else if (option == "--host" && *value != '\0') {
            host = value;
        } else if (option == "--allow-origin" && nk::tools::IsValidOrigin(value)) {
            allowOrigin = value;
        } else if (option == "--also" && *value != '\0') {
            also = value;
        } else {
            // Reached by an unknown option and also by a known one whose value failed its test,
            // such as an empty host or an origin with a path.
            return Usage();
        }
    }
    // With the error_code overload, a path that cannot be examined counts as not a folder instead
    // of throwing.
    const auto notAFolder = [](const std::string& folder) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) return false;
        std::cerr << "content-server: " << folder << " is not a folder\n";
        return true;
    };
    // An empty `also` means the option was not given. Both folders are checked before the server
    // is built, so a mistyped path ends the program with 1 and no port is opened.
    if (notAFolder(root) || (!also.empty() && notAFolder(also))) return 1;
    nk::tools::ContentServer server(root, allowOrigin, also);
    // Start runs first, as an argument, and its result is the port really bound or -1. The
    // requested `port` goes along for the failure message. The call then blocks until a signal
    // arrives.
    int result =
        nk::tools::ServeUntilSignal("content-server", host, server.Start(port, host), port);
    server.Stop();
    return result;
}
