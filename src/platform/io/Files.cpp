#include "platform/io/Files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/Log.h"

namespace nk {
namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return WithSlash(std::string(xdg) + "/nightknife");
    }
    const char* home = std::getenv("HOME");
    return WithSlash(std::string(home && *home ? home : ".") + "/.local/share/nightknife");
}

std::string& DataFolderStorage() {
    static std::string folder = DefaultDataFolder();
    return folder;
}

}  // namespace

const std::string& Files::DataFolder() {
    return DataFolderStorage();
}

void Files::SetDataFolder(const std::string& folder) {
    DataFolderStorage() = WithSlash(folder);
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool Files::CreateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool Files::WriteTextAtomic(const std::string& path, const std::string& text) {
    fs::path target(path);
    if (target.has_parent_path() && !CreateFolder(target.parent_path().string())) {
        Log::Error("cannot create the folder of '" + path + "'");
        return false;
    }
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Log::Error("cannot write '" + temp + "'");
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        Log::Error("cannot replace '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace nk
