#pragma once
// The "Global" table: its first readable row becomes Global::Instance (further rows are
// ignored); without one the instance holds the defaults.

#include <memory>
#include <string>
#include <vector>

#include "config/DataContainerState.h"
#include "config/Global.h"
#include "config/IBaseDataContainer.h"

namespace nk {
struct TextAsset;
}

namespace Core {

class GlobalContainer final : public IBaseDataContainer {
public:
    static constexpr const char* kClassName = "GlobalContainer";

    void Load() override;
    void OnFinish(const std::shared_ptr<const nk::TextAsset>& asset);
    const std::string& GetConfigName() const override { return configNameRes; }
    DataContainerState& GetState() override { return state; }

    DataContainerState state{*this};
    std::vector<std::shared_ptr<const Global>> dataList;
    const std::string configNameRes = "Global";
};

}  // namespace Core
