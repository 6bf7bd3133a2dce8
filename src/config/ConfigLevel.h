#pragma once
// "ConfigLevel": each level is a chain of map nodes played in order.

#include <vector>

#include "config/DataContainer.h"

namespace Core {

struct ConfigLevelBean {
    int id = 0;                 // the level number
    std::vector<int> node_ids;  // map ids of the level's nodes, in play order
    bool is_rewarded = false;

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("node_ids", node_ids);
        f.Read("is_rewarded", is_rewarded);
    }
};

class ConfigLevelContainer final : public DataContainer<ConfigLevelBean> {
public:
    static constexpr const char* kClassName = "ConfigLevelContainer";
    ConfigLevelContainer() : DataContainer("ConfigLevel", kClassName) {}
};

}  // namespace Core
