#include "platform/io/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/log/Log.h"
#if defined(__EMSCRIPTEN__)
#include "platform/io/WebStorage.h"
#endif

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

// A write goes to "<target>.tmp<pid>" first; nothing else in a data folder is named so.
constexpr std::string_view kTemporaryMark = ".tmp";

std::string TemporaryPath(const std::string& target) {
    return target + std::string(kTemporaryMark) + std::to_string(::getpid());
}

bool IsTemporaryName(const std::string& name) {
    size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    std::string_view digits = std::string_view(name).substr(mark + kTemporaryMark.size());
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Makes a rename in `folder` durable. Some file systems cannot sync a folder; the rename
// itself has happened, so that is only worth a warning.
void SyncFolder(const fs::path& folder) {
    std::string path = folder.empty() ? "." : folder.string();
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::fsync(fd) != 0) Log::Warning("cannot sync the folder '" + path + "'");
    if (fd >= 0) ::close(fd);
#if defined(__EMSCRIPTEN__)
    // Durable in a page means written back to the browser's storage.
    WebStorage::Persist();
#endif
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

bool Files::Missing(const std::string& path) {
    std::error_code ec;
    // Only "no such entry": a parent that is a file, or one that cannot be searched, is no
    // proof that nothing is there.
    return fs::symlink_status(path, ec).type() == fs::file_type::not_found &&
           ec == std::errc::no_such_file_or_directory;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    // A folder opens like a file; only reading it fails.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return text;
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
    std::string temp = TemporaryPath(path);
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
    SyncFolder(target.parent_path());
    return true;
}

void Files::RemoveLeftoverTemporaries(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string())) continue;
        std::error_code removeError;
        if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError))
            Log::Info("removed '" + it->path().string() + "', left by an interrupted save");
    }
}

std::optional<std::string> Files::MoveAside(const std::string& path, const std::string& suffix) {
    // A name that cannot even be looked at counts as free: the rename then fails and says why.
    auto taken = [](const std::string& name) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(name, ec));
    };
    std::string aside = path + suffix;
    for (int n = 1; taken(aside); ++n) aside = path + suffix + "." + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("cannot move '" + path + "' to '" + aside + "': " + ec.message());
        return std::nullopt;
    }
    SyncFolder(fs::path(path).parent_path());
    return aside;
}

}  // namespace nk
