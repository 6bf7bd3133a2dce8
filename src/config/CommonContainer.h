#pragma once
// A table of generic rows for tables that have no class of their own, named when it is
// made and registered with DataManager::AddContainer.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/CommonBean.h"
#include "config/DataContainerState.h"
#include "config/IBaseDataContainer.h"

namespace nk {
struct TextAsset;
}

namespace Core {

class CommonContainer final : public IBaseDataContainer {
public:
    static constexpr const char* kClassName = "CommonContainer";

    explicit CommonContainer(std::string configName) : configNameRes(std::move(configName)) {}

    void Load() override;
    void OnFinish(const std::shared_ptr<const nk::TextAsset>& asset);

    // The row with that id, or null; with showNullWarning a missing row is a warning line.
    std::shared_ptr<const CommonBean> GetDataBean(int id, bool showNullWarning = false) const;
    bool HasDataBean(int id) const { return dataMap.count(id) != 0; }
    const std::vector<std::shared_ptr<const CommonBean>>& GetList() const { return dataList; }
    std::shared_ptr<const CommonBean> GetById(int id) const;
    const std::unordered_map<int, std::shared_ptr<const CommonBean>>& GetDataMap() const {
        return dataMap;
    }
    const std::string& GetConfigName() const override { return configNameRes; }
    DataContainerState& GetState() override { return state; }

    DataContainerState state{*this};
    std::vector<std::shared_ptr<const CommonBean>> dataList;
    std::unordered_map<int, std::shared_ptr<const CommonBean>> dataMap;
    const std::string configNameRes;
};

}  // namespace Core
