/*
 * Fills a table of generic rows and answers lookups by id. Load asks DataManager for the text,
 * which comes back through OnFinish to rebuild the list and the index.
 */
#include "config/CommonContainer.h"

#include "config/DataManager.h"
#include "config/TableText.h"
#include "platform/assets/TextAsset.h"

namespace Core {

void CommonContainer::Load() {
    DataManager::Instance().LoadTableText(*this);
}

void CommonContainer::OnFinish(const std::shared_ptr<const nk::TextAsset>& asset) {
    dataList.clear();
    dataMap.clear();
    if (asset) {
        if (auto rows = TableText::Rows(asset->text, configNameRes)) {
            dataList.reserve(rows->size());
            for (TableRow& row : *rows) {
                dataList.push_back(std::make_shared<const CommonBean>(std::move(row.fields)));
            }
        }
    }
    for (const auto& row : dataList) {
        // emplace keeps the entry already there, so of two rows with one id the index has the
        // first while the list has both.
        if (!dataMap.emplace(row->Id(), row).second) {
            TableText::ReportDuplicateId(configNameRes, row->Id());
        }
    }
    // Reached with a null asset or refused text too, so a failed table still counts as finished;
    // the rows are in place before callbacks run.
    state.OnLoaded();
    TableText::Release(asset);
}

std::shared_ptr<const CommonBean> CommonContainer::GetDataBean(int id, bool showNullWarning) const {
    auto it = dataMap.find(id);
    if (it != dataMap.end()) return it->second;
    if (showNullWarning) TableText::ReportMissingBean(kClassName, id, true);
    return nullptr;
}

std::shared_ptr<const CommonBean> CommonContainer::GetById(int id) const {
    for (const auto& row : dataList)
        if (row->Id() == id) return row;
    return nullptr;
}

}  // namespace Core
