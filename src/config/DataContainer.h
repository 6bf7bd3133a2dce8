#pragma once
// A typed configuration table: rows in file order plus an index by row id. Every table
// class of the game derives from this with its own row type and fixed table name.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/DataContainerState.h"
#include "config/DataManager.h"
#include "config/IBaseDataContainer.h"
#include "config/RowFields.h"
#include "config/TableText.h"
#include "platform/assets/TextAsset.h"

namespace Core {

template <class TBean>
class DataContainer : public IBaseDataContainer {
public:
    using Bean = TBean;

    void Load() override { DataManager::Instance().LoadTableText(*this); }

    void OnFinish(const std::shared_ptr<const nk::TextAsset>& asset) {
        dataList.clear();
        dataMap.clear();
        if (asset) ParseRows(asset->text);
        state.OnLoaded();
        TableText::Release(asset);
    }

    // The row with that id, or null; with showError a missing row is written to the log.
    std::shared_ptr<const TBean> GetDataBean(int id, bool showError = false) const {
        auto it = dataMap.find(id);
        if (it != dataMap.end()) return it->second;
        if (showError) TableText::ReportMissingBean(className_, id, false);
        return nullptr;
    }
    bool HasDataBean(int id) const { return dataMap.count(id) != 0; }
    const std::vector<std::shared_ptr<const TBean>>& GetList() const { return dataList; }
    // First row in file order with that id (the index keeps the first one too).
    std::shared_ptr<const TBean> GetById(int id) const {
        for (const auto& row : dataList)
            if (row->id == id) return row;
        return nullptr;
    }
    const std::unordered_map<int, std::shared_ptr<const TBean>>& GetDataMap() const {
        return dataMap;
    }
    const std::string& GetConfigName() const override { return configNameRes; }
    DataContainerState& GetState() override { return state; }
    const std::string& className() const { return className_; }

    DataContainerState state{*this};
    std::vector<std::shared_ptr<const TBean>> dataList;
    std::unordered_map<int, std::shared_ptr<const TBean>> dataMap;
    const std::string configNameRes;

protected:
    DataContainer(std::string configName, std::string className)
        : configNameRes(std::move(configName)), className_(std::move(className)) {}

private:
    void ParseRows(const std::string& text) {
        std::optional<std::vector<TableRow>> rows = TableText::Rows(text, configNameRes);
        if (!rows) return;
        std::vector<std::shared_ptr<TBean>> parsed;
        parsed.reserve(rows->size());
        for (const TableRow& row : *rows) {
            auto bean = std::make_shared<TBean>();
            RowFields fields(row.fields);
            bean->Read(fields);
            if (!fields.ok()) {
                TableText::ReportBadRow(configNameRes, row.index, fields.error());
                continue;
            }
            parsed.push_back(std::move(bean));
        }
        if constexpr (requires(TBean & b) { b.OnLoaded(); }) {
            for (auto& bean : parsed) bean->OnLoaded();
        }
        dataList.assign(parsed.begin(), parsed.end());
        dataMap.reserve(dataList.size());
        for (const auto& row : dataList) {
            if (!dataMap.emplace(row->id, row).second) {
                TableText::ReportDuplicateId(configNameRes, row->id);
            }
        }
    }

    const std::string className_;
};

}  // namespace Core
