/*
 * Carries one game run from start to result. Start makes a fresh temporary folder and spawns the
 * game with its data, report and log inside it; the caller waits for the process and passes its
 * status to Finish, which turns the report into the result. The folder lives as long as the
 * object, so the report is still there when Finish reads it.
 */
#include "NodeRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

// Only a reference to the settings is kept, so they must outlive the run; the job is the run's
// own.
NodeRun::NodeRun(const Settings& settings, NodeJob job)
    : settings_(settings), job_(std::move(job)) {}

NodeRun::~NodeRun() {
    std::error_code ec;
    // The folder is empty when Start was not called or could not make one. The error code keeps a
    // failed removal from throwing out of the destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool NodeRun::Start(const std::vector<std::string>& environment) {
    std::string pattern = (std::filesystem::temp_directory_path() / "nk-autoplay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    std::vector<std::string> args = {settings_.game,   "--headless",
                                     "--autoplay",     "--until-cleared",
                                     "--level",        std::to_string(job_.level),
                                     "--node",         std::to_string(job_.node),
                                     "--seed",         std::to_string(job_.seed),
                                     "--frames",       std::to_string(settings_.frames),
                                     "--data-dir",     (folder_ / "data").string(),
                                     "--report-state", (folder_ / "report.json").string()};
    if (!settings_.content.empty()) {
        args.push_back("--content");
        args.push_back(settings_.content);
    }
    // These lists point into the strings of `args` and `env`, so neither vector may change before
    // posix_spawn returns. Both must end with a null pointer.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The game's log goes to a file of the run, out of the table's way.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = (folder_ / "game.log").string();
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT, 0644);
    // Runs after the open above, so that stderr joins stdout in the same log file.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    started_ = std::chrono::steady_clock::now();
    const int error = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return error == 0;
}

void NodeRun::Finish(int status) {
    result_.realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // A process ended by a signal has no exit code and is recorded as -1.
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(folder_ / "report.json");
    // With exceptions turned off, a missing or broken report gives a discarded value instead of
    // throwing.
    nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    // Leaves `ran` false and the tallies at zero, while the exit code and the real time set above
    // are kept.
    if (result_.exitCode != 0 || report.is_discarded() || !report.contains("autoplay")) return;
    const nlohmann::json& tally = report["autoplay"];
    result_.ran = true;
    result_.cleared = tally.value("cleared", false);
    result_.gameSeconds =
        result_.cleared ? tally.value("clearedAt", 0.0) : report.value("gameTime", 0.0);
    // A node left unfinished shows what was done on the map it ended on.
    const nlohmann::json map = report.value("map", nlohmann::json::object());
    result_.kills = result_.cleared ? tally.value("kills", 0) : map.value("kills", 0);
    result_.money = result_.cleared ? tally.value("money", 0) : map.value("nodeMoney", 0);
    result_.deaths = tally.value("deaths", 0);
    result_.healthLost = tally.value("healthLost", 0);
    result_.coneSeconds = tally.value("coneSeconds", 0.0);
}
