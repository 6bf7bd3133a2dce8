#include "GameRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <utility>

namespace {

// A loopback port this test process holds without listening on it: what is posted there is
// refused at once, and no other program (a developer's report collector) can take the port
// while the tests run.
int RefusingPort() {
    static const int port = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return 0;
        return int(ntohs(address.sin_port));  // fd stays open until the tests end
    }();
    return port;
}

// The run settings send reports and attribution events to a fixed local port, where a
// developer's own collector may listen: a run reaches only the servers its test started,
// through the variables the test set, and the refusing port for the others.
std::string ServiceOverrides() {
    const std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort());
    const std::pair<const char*, std::string> services[] = {
        {"NK_REPORT_URL", refused + "/{0}"},
        {"NK_AF_ENDPOINT", refused + "/attribution/{0}"},
        {"NK_GAME_SERVER_URL", refused + "/{0}"},
    };
    std::string assignments;
    for (const auto& [name, url] : services) {
        const char* set = std::getenv(name);
        if (!set || !*set) assignments += std::string(name) + "='" + url + "' ";
    }
    return assignments;
}

}  // namespace

GameRun RunGame(const std::vector<std::string>& args) {
    std::string command = ServiceOverrides() + "'" NK_GAME_BINARY "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nk_e2e_XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable buffer.
    path_ = ::mkdtemp(pattern.data());
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

void EditJson(const std::filesystem::path& file, const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json json = ReadJson(file);
    edit(json);
    std::ofstream(file) << json.dump(1);
}

nlohmann::json* MapObject(nlohmann::json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    const auto children = node.find("children");
    if (children == node.end()) return nullptr;
    // Depth first, so the first match in document order wins; the pointer reaches into `node`
    // itself, and edits through it change the map.
    for (nlohmann::json& child : *children)
        if (nlohmann::json* found = MapObject(child, name)) return found;
    return nullptr;
}

std::filesystem::path CopyContent(const TempFolder& folder, const std::string& name) {
    std::filesystem::path content = folder.path() / name;
    std::filesystem::copy(NK_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    return content;
}

ScriptedRun RunScripted(const TempFolder& data, const std::string& script,
                        std::vector<std::string> args) {
    const std::string input = (data.path() / "input.txt").string();
    const std::string report = (data.path() / "state.json").string();
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game starts.
    std::ofstream(input) << script;
    args.insert(args.end(), {"--data-dir", data.str(), "--input", input, "--report-state", report});
    ScriptedRun scripted;
    scripted.run = RunGame(args);
    scripted.state = ReadJson(report);
    return scripted;
}
