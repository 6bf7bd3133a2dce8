#pragma once
// Whole-file text access and the per-application data folder.

#include <optional>
#include <string>

namespace nk {

class Files {
public:
    // The application's writable folder, ending in '/'. Defaults to
    // $XDG_DATA_HOME/nightknife, else ~/.local/share/nightknife; --data-dir overrides it.
    static const std::string& DataFolder();
    static void SetDataFolder(const std::string& folder);

    static bool Exists(const std::string& path);
    // The whole file as text, or nothing if it can't be read.
    static std::optional<std::string> ReadText(const std::string& path);
    // Writes through a temporary file and a rename, so a crash never leaves a half-written
    // file behind. Creates missing parent folders. False (and an error line) on failure.
    static bool WriteTextAtomic(const std::string& path, const std::string& text);
    // Creates the folder and its parents; true if it exists afterwards.
    static bool CreateFolder(const std::string& path);
};

}  // namespace nk
