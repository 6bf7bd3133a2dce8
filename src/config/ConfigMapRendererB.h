#pragma once
// "ConfigMapRendererB": lighting variant B of the maps.

#include "config/ConfigMapRendererRow.h"
#include "config/DataContainer.h"

namespace Core {

struct ConfigMapRendererBBean : ConfigMapRendererRow {};

class ConfigMapRendererBContainer final : public DataContainer<ConfigMapRendererBBean> {
public:
    static constexpr const char* kClassName = "ConfigMapRendererBContainer";
    ConfigMapRendererBContainer() : DataContainer("ConfigMapRendererB", kClassName) {}
};

}  // namespace Core
