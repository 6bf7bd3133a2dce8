/*
 * Turns a table's text into row objects and words the log lines for what had to be dropped. Rows
 * checks the text from the outside in and gives up on the whole table at the first structural
 * fault; after that a bad entry costs only itself. A container then reads the fields of each row,
 * reports bad ones through the same helper, and hands the asset back with Release.
 */
#include "config/TableText.h"

#include "assets/ResManager.h"
#include "core/LogUtil.h"
#include "platform/assets/TextAsset.h"
#include "platform/log/Log.h"

namespace Core {

std::optional<std::vector<TableRow>> TableText::Rows(const std::string& text,
                                                     const std::string& table) {
    // With exceptions turned off, a syntax error gives a discarded value, which the first check
    // below catches.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    const char* why = nullptr;
    if (root.is_discarded()) {
        why = "the text is not JSON";
    } else if (!root.is_object()) {
        why = "the text is not a JSON object";
    } else if (auto list = root.find("dataList"); list == root.end() || !list->is_array()) {
        why = "it has no \"dataList\" array";
    }
    if (why) {
        LogUtil::LogError("config table " + table + " is malformed: " + why);
        return std::nullopt;
    }
    std::vector<TableRow> rows;
    nlohmann::json& list = root["dataList"];
    rows.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        nlohmann::json& row = list[i];
        if (row.is_null()) continue;
        if (!row.is_object()) {
            ReportBadRow(table, i, "it is not a JSON object");
            continue;
        }
        // The index is the place in the file's array, not in the result: for [null, {}] the one
        // row returned carries index 1. Moving empties the entry in root, which is local and not
        // read again.
        rows.push_back(TableRow{i, std::move(row)});
    }
    return rows;
}

void TableText::ReportBadRow(const std::string& table, size_t index, const std::string& why) {
    LogUtil::LogError("config table " + table + ": row " + std::to_string(index) +
                      " is left out: " + why);
}

void TableText::ReportDuplicateId(const std::string& table, int id) {
    LogUtil::LogWarning("config table " + table + " repeats id " + std::to_string(id) +
                        ": the first row keeps it");
}

void TableText::ReportMissingBean(const std::string& className, int id, bool asWarning) {
    std::string line = className + "non-existent Bean ,Id=" + std::to_string(id);
    if (asWarning) {
        LogUtil::LogWarning(line);
    } else {
        nk::Log::Error(line);
    }
}

void TableText::Release(const std::shared_ptr<const nk::TextAsset>& asset) {
    // A failed load has no asset to give back, so null is accepted here.
    if (asset && ResManager::Instance) ResManager::Instance->Release(asset);
}

}  // namespace Core
