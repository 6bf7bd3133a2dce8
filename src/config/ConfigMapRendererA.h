#pragma once
// "ConfigMapRendererA": lighting variant A of the maps.

#include "config/ConfigMapRendererRow.h"
#include "config/DataContainer.h"

namespace Core {

struct ConfigMapRendererABean : ConfigMapRendererRow {};

class ConfigMapRendererAContainer final : public DataContainer<ConfigMapRendererABean> {
public:
    static constexpr const char* kClassName = "ConfigMapRendererAContainer";
    ConfigMapRendererAContainer() : DataContainer("ConfigMapRendererA", kClassName) {}
};

}  // namespace Core
