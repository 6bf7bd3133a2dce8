/*
 * Turns catalogue JSON into a list of entries and an index from key to positions in that list.
 * LoadFolder sets the folder prefix, reads the text and hands it to Parse, which rejects a
 * malformed document whole but drops bad entries one at a time. WithKey answers from the index, so
 * list and index are cleared and refilled together.
 */
#include "platform/assets/AssetCatalog.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/io/Files.h"
#include "platform/log/Log.h"

namespace nk {

bool AssetEntry::HasLabel(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Every file is read from inside the content folder: a catalogue that arrives over the
// network must not make the game read anything else.
static bool StaysInside(const std::string& file) {
    std::filesystem::path path(file);
    if (path.has_root_path()) return false;
    // Compares whole path parts: "a/../b" is refused although it would resolve inside, while a
    // name such as "a..b" passes.
    for (const std::filesystem::path& part : path)
        if (part == "..") return false;
    return true;
}

bool AssetCatalog::Parse(std::string_view text, std::string& error) {
    entries_.clear();
    byKey_.clear();
    // The false argument turns off exceptions, so bad JSON comes back as a discarded value tested
    // below.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("assets") ||
        !root["assets"].is_array()) {
        error = "not a JSON object with an \"assets\" array";
        return false;
    }
    const nlohmann::json& items = root["assets"];
    for (size_t i = 0; i < items.size(); ++i) {
        const nlohmann::json& item = items[i];
        // A missing member and one that is not a string both read as empty, so one emptiness test
        // catches either.
        auto member = [&item](const char* name) {
            auto it = item.find(name);
            return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        AssetEntry e;
        std::string refused;
        if (item.is_object()) {
            e.key = member("key");
            e.type = member("type");
            e.file = member("file");
        }
        if (e.key.empty() || e.type.empty() || e.file.empty()) {
            refused = "lacks a key, type or file";
        } else if (!StaysInside(e.file)) {
            refused = "names '" + e.file + "', which is outside the content folder";
        } else if (auto it = item.find("labels"); it != item.end()) {
            // Labels that are not a list refuse the whole entry, while a non-string inside the
            // list is just skipped.
            if (!it->is_array()) refused = "has labels that are not a list";
            for (size_t l = 0; refused.empty() && l < it->size(); ++l)
                if ((*it)[l].is_string()) e.labels.push_back((*it)[l].get<std::string>());
        }
        if (!refused.empty()) {
            Log::Error("asset catalogue " + folder_ + ": entry " + std::to_string(i) +
                       (e.key.empty() ? "" : " ('" + e.key + "')") + " " + refused + ": left out");
            continue;
        }
        entries_.push_back(std::move(e));
    }
    // Runs after the list is final, so positions count only kept entries. If entries 0 and 2 share
    // a key, it maps to {0, 2}.
    for (size_t i = 0; i < entries_.size(); ++i) byKey_[entries_[i].key].push_back(i);
    return true;
}

bool AssetCatalog::LoadFolder(const std::string& folder, std::string& error) {
    // "data" becomes "data/", but an empty folder stays empty, since adding a slash would point at
    // the file system root.
    folder_ = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    std::string path = folder_ + "catalog.json";
    std::optional<std::string> text = Files::ReadText(path);
    if (!text) {
        // Parse is not reached on this path, so the previous entries are dropped here; they would
        // otherwise resolve against the new folder_.
        entries_.clear();
        byKey_.clear();
        error = "cannot read " + path;
        return false;
    }
    if (!Parse(*text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const std::vector<size_t>& AssetCatalog::WithKey(std::string_view key) const {
    static const std::vector<size_t> kNone;
    auto it = byKey_.find(std::string(key));
    return it == byKey_.end() ? kNone : it->second;
}

}  // namespace nk
