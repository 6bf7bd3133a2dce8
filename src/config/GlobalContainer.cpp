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
    std::optional<std::vector<nlohmann::json>> rows =
        TableText::Rows(asset ? asset->text : std::string(), configNameRes);
    bool malformed = !rows;
    for (size_t i = 0; rows && i < rows->size(); ++i) {
        auto row = std::make_shared<Global>();
        RowFields fields((*rows)[i]);
        row->Read(fields);
        if (!fields.ok()) {
            TableText::ReportBadRow(configNameRes, i, fields.error());
            dataList.clear();
            malformed = true;
            break;
        }
        dataList.push_back(std::move(row));
    }
    if (!dataList.empty()) {
        Global::Instance = dataList.front();
    } else if (!malformed) {
        LogUtil::LogError("config table Global has no row: the tuning record stays unset");
    }
    state.OnLoaded();
    TableText::Release(asset);
}

}  // namespace Core
