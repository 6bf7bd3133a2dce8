// report-collector: stands in for the report server during development and tests.
//   report-collector [--port N] [--host ADDRESS] [--allow-origin ORIGIN] [--db FILE]
//                    [--status CODE] [--delay-ms MS]
//   report-collector --summary FILE
// Serving prints "listening on <host>:<port>" (port 0 picks a free one) and runs until
// interrupted.

#include <cstdlib>
#include <iostream>
#include <string>

#include "CollectorServer.h"
#include "CrossOrigin.h"
#include "LoopbackServer.h"
#include "ReportStore.h"
#include "ReportSummary.h"

namespace {

const char kUsage[] =
    "usage: report-collector [--port N] [--host ADDRESS] [--allow-origin ORIGIN] [--db FILE]\n"
    "                        [--status CODE] [--delay-ms MS]\n"
    "       report-collector --summary FILE\n"
    "  --port N               the port to listen on (default 0: any free one)\n"
    "  --host ADDRESS         the address to listen on (default 127.0.0.1, this machine only;\n"
    "                         0.0.0.0 lets a phone on the same network in)\n"
    "  --allow-origin ORIGIN  the one web page origin (http://host:port) that may post to it\n"
    "                         (default *: any)\n"
    "  --db FILE              where the posts are stored (default reports.db)\n"
    "  --status CODE          the status every post is answered with (default 200)\n"
    "  --delay-ms MS          how long each answer waits (default 0)\n"
    "  --summary FILE         print what FILE holds instead of serving\n";

// Returns the exit status for a bad command line, 2, so main can return the call directly; a
// failure while running gives 1 instead.
int Usage() {
    std::cerr << kUsage;
    return 2;
}

// Accepts text only if strtol consumes all of it and the value lies in low..high, both included.
// "80x" stops at the x and an empty string has no digits, so both fail. A number too big for long
// comes back clamped to the limit of long, which the range check rejects for the bounds used here.
// On failure out keeps its old value.
bool ReadInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    int port = 0;
    std::string host = "127.0.0.1";
    std::string db = "reports.db";
    std::string summary;
    collector::CollectorOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Every option in this loop takes a value, so a name left without one is an error. --help
        // is matched above only as the sole argument; elsewhere it ends in the usage error too.
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--port") {
            ok = ReadInt(value, 0, 65535, port);
        } else if (option == "--host") {
            host = value;
            ok = !host.empty();
        } else if (option == "--allow-origin") {
            options.allowOrigin = value;
            ok = nk::tools::IsValidOrigin(options.allowOrigin);
        } else if (option == "--db") {
            db = value;
        } else if (option == "--status") {
            ok = ReadInt(value, 100, 599, options.status);
        } else if (option == "--delay-ms") {
            // At most one day: 86,400,000 ms, which still fits an int.
            ok = ReadInt(value, 0, 24 * 3600 * 1000, options.delayMs);
        } else if (option == "--summary") {
            summary = value;
        } else {
            ok = false;
        }
        if (!ok) return Usage();
    }

    try {
        // A summary file wins over the serving options, which are still checked but then unused.
        // The store is opened read-only here, as this path only prints.
        if (!summary.empty()) {
            collector::ReportStore store(summary, collector::ReportStore::Access::ReadOnly);
            collector::PrintSummary(store, std::cout);
            return 0;
        }
        // The store is declared before the server built on it, so it is destroyed after it.
        collector::ReportStore store(db);
        collector::CollectorServer server(store, options);
        // Start runs first, as its result is an argument of ServeUntilSignal; Stop follows once
        // that call returns.
        int result =
            nk::tools::ServeUntilSignal("report-collector", host, server.Start(port, host), port);
        server.Stop();
        return result;
    } catch (const std::exception& error) {
        std::cerr << "report-collector: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
