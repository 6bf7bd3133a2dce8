/*
 * Launches the game through a shell and turns its printed text, exit code and JSON state report
 * into values a test can check. A scripted run writes its input into the data folder, waits for
 * the game to end and only then reads the report. Crafted content is edited in a copy, so the
 * built content stays as it was.
 */
#include "GameRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

GameRun RunGame(const std::vector<std::string>& args) {
    std::string command = "'" NK_GAME_BINARY "'";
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
    // WEXITSTATUS means something only after a normal exit; otherwise the result is -1, as when
    // popen fails.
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
