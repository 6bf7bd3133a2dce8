#pragma once
// One node played headless by the bot in a game process of its own: the command line it
// runs, and what its state report says of the run.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct NodeJob {
    int level = 0, node = 0;
    std::string map;  // the node's map, as the tables name it
    int seed = 0;
};

struct NodeResult {
    bool ran = false;  // the game ran and wrote its report
    int exitCode = -1;
    bool cleared = false;
    double gameSeconds = 0, coneSeconds = 0, realSeconds = 0;
    int kills = 0, deaths = 0, money = 0, healthLost = 0;
};

class NodeRun {
public:
    struct Settings {
        std::string game;     // the nightknife executable
        std::string content;  // built content, passed on when not empty
        int frames = 0;       // the most a node may take
    };

    NodeRun(const Settings& settings, NodeJob job);
    ~NodeRun();
    NodeRun(const NodeRun&) = delete;
    NodeRun& operator=(const NodeRun&) = delete;

    // Starts the game process; false when it cannot be started.
    bool Start(const std::vector<std::string>& environment);
    pid_t pid() const { return pid_; }
    // The process ended with `status` (from waitpid): reads its report.
    void Finish(int status);

    const NodeJob& job() const { return job_; }
    const NodeResult& result() const { return result_; }

private:
    const Settings& settings_;
    NodeJob job_;
    NodeResult result_;
    std::filesystem::path folder_;  // the run's own data folder, removed at the end
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
};
