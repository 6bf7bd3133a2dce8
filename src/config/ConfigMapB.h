#pragma once
// "ConfigMapB": the map of every node for profiles of A/B group B.

#include "config/ConfigMapRow.h"
#include "config/DataContainer.h"

namespace Core {

struct ConfigMapBBean : ConfigMapRow {};

class ConfigMapBContainer final : public DataContainer<ConfigMapBBean> {
public:
    static constexpr const char* kClassName = "ConfigMapBContainer";
    ConfigMapBContainer() : DataContainer("ConfigMapB", kClassName) {}
};

}  // namespace Core
