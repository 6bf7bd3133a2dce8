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

    // Nothing at all is at `path`. A folder, or a file that cannot be read or even looked
    // at, is not missing.
    static bool Missing(const std::string& path);
    // The whole file as text, or nothing if it can't be read (a folder cannot).
    static std::optional<std::string> ReadText(const std::string& path);
    // Writes through a temporary file and a rename, so a crash never leaves a half-written
    // file behind, and syncs the folder so that the rename survives a power cut. Creates
    // missing parent folders. False (and an error line) on failure.
    static bool WriteTextAtomic(const std::string& path, const std::string& text);
    // Removes the temporary files that writes interrupted by a crash left in `folder`.
    static void RemoveLeftoverTemporaries(const std::string& folder);
    // Renames whatever is at `path` to the first free name of path+suffix, path+suffix+".1",
    // path+suffix+".2", ...: what an earlier call set aside is never replaced. The new path,
    // or nothing (and an error line) when the rename fails.
    static std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix);
    // Creates the folder and its parents; true if it exists afterwards.
    static bool CreateFolder(const std::string& path);
};

}  // namespace nk
