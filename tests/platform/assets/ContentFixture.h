#pragma once
// A throw-away content folder for asset tests: files plus the catalog.json that lists them,
// written the way the content build writes them.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nk::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nk-assets-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        path_ += '/';
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class ContentFixture {
public:
    ContentFixture() = default;
    // The content in `subfolder` of the throw-away folder, for files a test puts beside it
    // ("../outside.json"), which go with the folder too.
    explicit ContentFixture(const std::string& subfolder)
        : dir_(folder_.path() + subfolder + "/") {}

    const std::string& dir() const { return dir_; }

    // Lists an asset and writes its file (unless `text` is null: then the file is missing).
    void Add(const std::string& key, const std::string& type, const char* text,
             std::vector<std::string> labels = {}) {
        std::string file = type + "/" + key;
        for (const std::string& l : labels) file += "@" + l;
        file += ".json";
        nlohmann::json e = {{"key", key}, {"type", type}, {"file", file}};
        if (!labels.empty()) e["labels"] = labels;
        entries_.push_back(std::move(e));
        if (text) WriteFile(file, text);
        WriteFile("catalog.json", nlohmann::json{{"assets", entries_}}.dump(1));
    }
    void WriteFile(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = dir() + relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }

private:
    TempFolder folder_;
    std::string dir_ = folder_.path();
    nlohmann::json entries_ = nlohmann::json::array();
};

}  // namespace nk::test
