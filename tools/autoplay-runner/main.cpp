// autoplay-runner: the bot plays every map node of the level tables headless, a game process
// per node and seed, as many at once as asked, and prints a line per run; it fails naming the
// nodes it could not finish.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NodeRun.h"

// Builds a queue with one job per wanted node and seed from the level tables, then keeps up to
// `jobs` game processes running until the queue is used up. Each time a child ends, its NodeRun
// reads the report, a row is printed and the free place is filled from the queue. Finished runs
// and those that could not start gather in one list, from which the closing summary and the exit
// code are worked out. Unusable options or tables end the program with 2 before a game is started.
extern char** environ;

namespace {

const char* kUsage =
    "usage: autoplay-runner [options]\n"
    "  --game FILE      the game to run (default: nightknife beside this tool)\n"
    "  --content DIR    built content (default: the game's own)\n"
    "  --jobs N         games at once (default: the machine's cores)\n"
    "  --seeds K        runs per node, seeds 1 to K (default 1)\n"
    "  --frames N       the most frames a node may take (default 10800: 3 minutes)\n"
    "  --node L.K       only node K of level L (may be given again)\n"
    "  --help           this text\n"
    "Prints a line per run; exits with 1 when a node was not finished, naming it.\n";

// Accepts a value only when the whole text is a number: "12x" fails on the leftover "x" and an
// empty text on the first test. strtol returns its largest value on overflow, which the upper
// limit then refuses. `out` is left as it was on failure.
bool ParseCount(const char* text, int least, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < least || v > 1'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

// The folder of the running executable, found through Linux's /proc link, so the defaults do not
// depend on the working directory.
std::string Here() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// A file that is missing, is not valid JSON or has no "dataList" array gives nothing instead of
// throwing.
std::optional<nlohmann::json> ReadRows(const std::filesystem::path& file) {
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("dataList") || !j["dataList"].is_array())
        return std::nullopt;
    return j["dataList"];
}

// Every node of the level tables with the map it plays.
bool ReadNodes(const std::filesystem::path& content, std::vector<NodeJob>& nodes) {
    std::optional<nlohmann::json> levels = ReadRows(content / "tables/ConfigLevel.json");
    std::optional<nlohmann::json> maps = ReadRows(content / "tables/ConfigMapA.json");
    if (!levels || !maps) return false;
    std::map<int, std::string> mapNames;
    for (const nlohmann::json& row : *maps) mapNames[row.value("id", 0)] = row.value("res", "");
    for (const nlohmann::json& row : *levels) {
        const nlohmann::json ids = row.value("node_ids", nlohmann::json::array());
        for (size_t i = 0; i < ids.size(); ++i) {
            NodeJob job;
            job.level = row.value("id", 0);
            // Nodes are numbered from 1 by their place in node_ids, not by the map ids stored
            // there: ids [40, 41] give nodes 1 and 2.
            job.node = static_cast<int>(i) + 1;
            // An id without a row in the map table gives an empty name. The name is only printed,
            // so the node is still played.
            job.map = mapNames[ids[i].get<int>()];
            nodes.push_back(job);
        }
    }
    return true;
}

// A loopback port this process holds without listening on it, so that what is posted there
// is refused at once and no other program (a developer's report collector) can take it.
int RefusingPort() {
    // Close-on-exec keeps the spawned games from inheriting the socket.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port was zeroed with the rest of the address, which lets the system pick a free one;
    // getsockname then reads back which it was.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 9;                    // the discard port, which nothing serves either
    return ntohs(address.sin_port);  // held until the runner ends
}

// The runs reach no server: reports and attribution go to the refusing port, unless the
// caller named its own.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    const std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/{0}";
    for (const char* name : {"NK_REPORT_URL", "NK_AF_ENDPOINT", "NK_GAME_SERVER_URL"}) {
        const char* set = std::getenv(name);
        if (!set || !*set) env.push_back(std::string(name) + "=" + refused);
    }
    return env;
}

void PrintHeader() {
    std::printf("%-6s %-15s %4s  %-7s %7s %5s %6s %5s %6s %6s %6s\n", "node", "map", "seed",
                "cleared", "game s", "kills", "deaths", "money", "hp lost", "cone s", "real s");
}

void PrintRow(const NodeRun& run) {
    const NodeJob& j = run.job();
    const NodeResult& r = run.result();
    const std::string node = std::to_string(j.level) + "." + std::to_string(j.node);
    // "failed" means that the run left no usable report or exited with an error; "no" means that
    // it ran properly but did not clear the node.
    const char* cleared = !r.ran ? "failed" : r.cleared ? "yes" : "no";
    std::printf("%-6s %-15s %4d  %-7s %7.1f %5d %6d %5d %7d %6.1f %6.2f\n", node.c_str(),
                j.map.c_str(), j.seed, cleared, r.gameSeconds, r.kills, r.deaths, r.money,
                r.healthLost, r.coneSeconds, r.realSeconds);
    // Shows each row as soon as its run ends, even when the output goes to a pipe or a file and
    // would otherwise be buffered.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    NodeRun::Settings settings;
    settings.game = Here() + "/nightknife";
    settings.frames = 10800;
    // hardware_concurrency may return 0 when the number is unknown; at least one job is needed for
    // the main loop to make progress.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int seeds = 1;
    std::vector<std::pair<int, int>> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Returns the exit code for a usage error, so a caller can complain and leave main in one
        // statement.
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "autoplay-runner: %s %s\n%s", a.c_str(), what, kUsage);
            return 2;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Names are checked before values, so an unknown option is reported as unknown even when
        // it comes last. It also means that the final else below can only be --node.
        if (a != "--game" && a != "--content" && a != "--jobs" && a != "--seeds" &&
            a != "--frames" && a != "--node") {
            std::fprintf(stderr, "autoplay-runner: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!value || !*value) return bad("needs a value");
        // Steps over the value, so that the loop does not read it as an option.
        ++i;
        if (a == "--game") {
            settings.game = value;
        } else if (a == "--content") {
            settings.content = value;
        } else if (a == "--jobs") {
            if (!ParseCount(value, 1, jobs)) return bad("takes a whole number from 1");
        } else if (a == "--seeds") {
            if (!ParseCount(value, 1, seeds)) return bad("takes a whole number from 1");
        } else if (a == "--frames") {
            if (!ParseCount(value, 1, settings.frames)) return bad("takes a whole number from 1");
        } else {
            int level = 0, node = 0;
            // Both numbers must be read and be at least 1: "3.2" gives level 3, node 2, while "3"
            // yields a single number and is refused.
            if (std::sscanf(value, "%d.%d", &level, &node) != 2 || level < 1 || node < 1)
                return bad("takes LEVEL.NODE, such as 3.2");
            only.emplace_back(level, node);
        }
    }
    // The runner reads the tables itself, so it needs a folder even without --content.
    // settings.content stays empty in that case, and the game is then started without a content
    // option.
    const std::filesystem::path content = settings.content.empty()
                                              ? std::filesystem::path(Here()) / "../content"
                                              : std::filesystem::path(settings.content);
    std::vector<NodeJob> nodes;
    if (!ReadNodes(content, nodes)) {
        std::fprintf(stderr, "autoplay-runner: cannot read the level tables under %s\n",
                     content.string().c_str());
        return 2;
    }
    std::vector<NodeJob> queue;
    for (const NodeJob& node : nodes) {
        // Without any --node every node is wanted. Naming a node twice does not queue it twice,
        // since the loop below only sets a flag.
        bool wanted = only.empty();
        for (auto [level, k] : only) wanted = wanted || (node.level == level && node.node == k);
        // The seeds of a node are queued one after another: two wanted nodes with --seeds 3 make
        // six jobs, seeds 1 to 3 of the first node and then of the second.
        for (int seed = 1; wanted && seed <= seeds; ++seed) {
            NodeJob job = node;
            job.seed = seed;
            queue.push_back(job);
        }
    }
    if (queue.empty()) {
        std::fprintf(stderr, "autoplay-runner: the tables have no such node\n");
        return 2;
    }

    // Made once and shared by all runs, because each call of ChildEnvironment binds another port.
    const std::vector<std::string> env = ChildEnvironment();
    // Finished runs are kept for the summary, and their temporary folders with them, until main
    // returns.
    std::vector<std::unique_ptr<NodeRun>> running, done;
    size_t next = 0;
    PrintHeader();
    while (next < queue.size() || !running.empty()) {
        while (next < queue.size() && static_cast<int>(running.size()) < jobs) {
            auto run = std::make_unique<NodeRun>(settings, queue[next++]);
            // A run that cannot start gets no table row, but it joins `done` with an uncleared
            // result and so counts as a failure at the end.
            if (!run->Start(env)) {
                std::fprintf(stderr, "autoplay-runner: cannot start %s\n", settings.game.c_str());
                done.push_back(std::move(run));
                continue;
            }
            running.push_back(std::move(run));
        }
        // With at least one job allowed, nothing can be running here only when the queue is used
        // up and the last starts failed. Going back to the loop condition ends the loop instead of
        // waiting for a child that does not exist.
        if (running.empty()) continue;
        int status = 0;
        // Waits for whichever child ends first, so a short run frees its place at once and rows
        // appear in the order of finishing, not of the queue.
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended < 0) break;
        for (size_t i = 0; i < running.size(); ++i) {
            if (running[i]->pid() != ended) continue;
            running[i]->Finish(status);
            PrintRow(*running[i]);
            // The run is moved out before its emptied slot is erased, and the loop stops right
            // after because erasing shifts the later indexes.
            done.push_back(std::move(running[i]));
            running.erase(running.begin() + static_cast<long>(i));
            break;
        }
    }

    int failed = 0;
    for (const auto& run : done) {
        // Covers every kind of failure, since `cleared` starts out false and is set only from a
        // usable report.
        if (run->result().cleared) continue;
        const NodeJob& j = run->job();
        std::printf("not cleared: level %d node %d (%s), seed %d\n", j.level, j.node, j.map.c_str(),
                    j.seed);
        ++failed;
    }
    // Cleared runs are what remains after the failures: 10 runs with 2 failed print "10 runs, 8
    // cleared".
    std::printf("%zu runs, %zu cleared\n", done.size(), done.size() - static_cast<size_t>(failed));
    return failed > 0 ? 1 : 0;
}
