/*
 * Gives a test a private folder tree that lives as long as its ReleaseFixture object. WriteContent
 * fills `content`, while `release` is only a path until something is written there. ReadFile and
 * WriteFile handle whole files as raw bytes, so tests can compare and alter packed data exactly.
 */
#pragma once
// A temporary folder with a small built content folder in it, for the release tools' tests.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace nktest {

// A file that cannot be opened gives an empty string and no error.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is closed and its bytes handed over before the function
// returns.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ReleaseFixture {
public:
    explicit ReleaseFixture(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("nk_" + name + "_" + std::to_string(getpid()))) {
        // The process id keeps test programs that run at once apart; a folder left by an earlier
        // process with the same id is cleared here.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ReleaseFixture() { std::filesystem::remove_all(root_); }
    // A copy would remove the folder in its destructor while the other object still used it.
    ReleaseFixture(const ReleaseFixture&) = delete;
    ReleaseFixture& operator=(const ReleaseFixture&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path content() const { return root_ / "content"; }
    std::filesystem::path release() const { return root_ / "release"; }

    // Two tables, a labelled template and a scene, listed as the content build lists them.
    void WriteContent() const {
        struct Asset {
            const char *key, *type, *label, *file, *bytes;
        };
        const Asset assets[] = {
            {"ConfigSkin", "text", nullptr, "tables/ConfigSkin.json", R"({"dataList":[{"id":1}]})"},
            {"Global", "text", nullptr, "tables/Global.json", R"({"dataList":[{"fail_timer":5}]})"},
            {"LoginPanel", "template", "Type2", "templates/ui/LoginPanel@Type2.json",
             R"({"name":"LoginPanel"})"},
            {"LoginScene", "scene", nullptr, "scenes/LoginScene.json", R"({"objects":[]})"},
        };
        nlohmann::json list = nlohmann::json::array();
        for (const Asset& a : assets) {
            WriteFile(content() / a.file, a.bytes);
            nlohmann::json entry = {{"key", a.key}, {"type", a.type}, {"file", a.file}};
            // The braces make a JSON array with one element, ["Type2"]; entries without a label
            // get no `labels` field at all.
            if (a.label) entry["labels"] = {a.label};
            list.push_back(entry);
        }
        WriteFile(content() / "catalog.json", nlohmann::json{{"assets", list}}.dump(1));
    }

private:
    std::filesystem::path root_;
};

}  // namespace nktest
