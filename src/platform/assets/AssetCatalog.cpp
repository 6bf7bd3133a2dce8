#include "platform/assets/AssetCatalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/io/Files.h"

namespace nk {

bool AssetEntry::HasLabel(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

bool AssetCatalog::Parse(std::string_view text, std::string& error) {
    entries_.clear();
    byKey_.clear();
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("assets") ||
        !root["assets"].is_array()) {
        error = "not a JSON object with an \"assets\" array";
        return false;
    }
    std::vector<AssetEntry> parsed;
    for (const nlohmann::json& item : root["assets"]) {
        AssetEntry e;
        if (!item.is_object() || !item.value("key", nlohmann::json()).is_string() ||
            !item.value("type", nlohmann::json()).is_string() ||
            !item.value("file", nlohmann::json()).is_string()) {
            error = "entry " + std::to_string(parsed.size()) + " lacks key, type or file";
            return false;
        }
        e.key = item["key"].get<std::string>();
        e.type = item["type"].get<std::string>();
        e.file = item["file"].get<std::string>();
        if (auto it = item.find("labels"); it != item.end()) {
            if (!it->is_array()) {
                error = "labels of '" + e.key + "' are not a list";
                return false;
            }
            for (const nlohmann::json& l : *it)
                if (l.is_string()) e.labels.push_back(l.get<std::string>());
        }
        if (e.key.empty() || e.file.empty()) {
            error = "entry " + std::to_string(parsed.size()) + " has an empty key or file";
            return false;
        }
        parsed.push_back(std::move(e));
    }
    entries_ = std::move(parsed);
    for (size_t i = 0; i < entries_.size(); ++i) byKey_[entries_[i].key].push_back(i);
    return true;
}

bool AssetCatalog::LoadFolder(const std::string& folder, std::string& error) {
    folder_ = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    std::string path = folder_ + "catalog.json";
    std::optional<std::string> text = Files::ReadText(path);
    if (!text) {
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
