#pragma once
// "ConfigMapA": the map of every node for profiles of A/B group A.

#include "config/ConfigMapRow.h"
#include "config/DataContainer.h"

namespace Core {

struct ConfigMapABean : ConfigMapRow {};

class ConfigMapAContainer final : public DataContainer<ConfigMapABean> {
public:
    static constexpr const char* kClassName = "ConfigMapAContainer";
    ConfigMapAContainer() : DataContainer("ConfigMapA", kClassName) {}
};

}  // namespace Core
