#include "config/GlobalContainer.h"

#include "config/DataManager.h"
#include "config/RowFields.h"
#include "config/TableText.h"
#include "core/LogUtil.h"
#include "platform/assets/TextAsset.h"

namespace Core {

void GlobalContainer::Load() {
    DataManager::Instance().LoadTableText(*this);
}

void GlobalContainer::OnFinish(const std::shared_ptr<const nk::TextAsset>& asset) {
    dataList.clear();
    // No asset: its load failed and has said why.
    std::optional<std::vector<TableRow>> rows;
    if (asset) rows = TableText::Rows(asset->text, configNameRes);
    for (size_t i = 0; rows && i < rows->size(); ++i) {
        auto row = std::make_shared<Global>();
        RowFields fields((*rows)[i].fields);
        row->Read(fields);
        if (!fields.ok()) {
            TableText::ReportBadRow(configNameRes, (*rows)[i].index, fields.error());
            continue;
        }
        dataList.push_back(std::move(row));
    }
    // Later code reads the tuning record without asking: it is never null, only default.
    if (!dataList.empty()) {
        Global::Instance = dataList.front();
    } else {
        if (rows) LogUtil::LogError("config table Global has no readable row: the defaults apply");
        Global::Instance = std::make_shared<const Global>();
    }
    state.OnLoaded();
    TableText::Release(asset);
}

}  // namespace Core
