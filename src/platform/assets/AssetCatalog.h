#pragma once
// The list of every asset the build ships: key, type, labels and file, read from the
// catalog.json that the content build writes next to the copied files.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nk {

struct AssetEntry {
    std::string key;
    std::string type;  // "text", "template", "settings", "scene", ...
    std::vector<std::string> labels;
    std::string file;  // relative to the catalogue's folder
    bool HasLabel(std::string_view label) const;
};

class AssetCatalog {
public:
    // Replaces the entries with those of `text`; false with `error` set if it is malformed
    // (the entries are then left empty). An entry that lacks a key, type or file, or whose
    // file is outside the folder (absolute, or through ".."), is left out with an error line.
    bool Parse(std::string_view text, std::string& error);
    // Reads `folder`/catalog.json; files resolve relative to `folder`.
    bool LoadFolder(const std::string& folder, std::string& error);

    const std::vector<AssetEntry>& entries() const { return entries_; }
    const std::string& folder() const { return folder_; }
    std::string PathOf(const AssetEntry& entry) const { return folder_ + entry.file; }
    // Indices of the entries with this key, in catalogue order.
    const std::vector<size_t>& WithKey(std::string_view key) const;

private:
    std::string folder_;  // ends in '/' once loaded
    std::vector<AssetEntry> entries_;
    std::unordered_map<std::string, std::vector<size_t>> byKey_;
};

}  // namespace nk
