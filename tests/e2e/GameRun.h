#pragma once
// Runs the game executable as a child process and keeps what it printed.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
    bool Contains(const std::string& fragment) const {
        return output.find(fragment) != std::string::npos;
    }
    size_t Find(const std::string& fragment) const { return output.find(fragment); }
};

GameRun RunGame(const std::vector<std::string>& args);

// A fresh data folder, removed again when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A run on the data folder `data` with `script` as its scripted input (`--input`), `args`
// besides; what the run printed, and its state report read back (`--report-state`).
struct ScriptedRun {
    GameRun run;
    nlohmann::json state;
};
ScriptedRun RunScripted(const TempFolder& data, const std::string& script,
                        std::vector<std::string> args);

// The JSON in `file`; discarded (is_discarded()) when it is missing or not JSON.
nlohmann::json ReadJson(const std::filesystem::path& file);
// Reads a JSON file, lets `edit` change it and writes it back: crafted content for a run.
void EditJson(const std::filesystem::path& file, const std::function<void(nlohmann::json&)>& edit);
// The object named `name` under `node` in a generated map template; null when there is none.
nlohmann::json* MapObject(nlohmann::json& node, const std::string& name);
// A copy of the built content in `folder`/`name`, for runs on crafted content.
std::filesystem::path CopyContent(const TempFolder& folder, const std::string& name = "content");
