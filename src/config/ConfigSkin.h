#pragma once
// "ConfigSkin": the player character's skins, in shop order.

#include <string>

#include "config/DataContainer.h"

namespace Core {

struct ConfigSkinBean {
    int id = 0;
    std::string perfab;  // asset key of the character's object template
    std::string head;    // sprite of the skin's icon

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("perfab", perfab);
        f.Read("head", head);
    }
};

class ConfigSkinContainer final : public DataContainer<ConfigSkinBean> {
public:
    static constexpr const char* kClassName = "ConfigSkinContainer";
    ConfigSkinContainer() : DataContainer("ConfigSkin", kClassName) {}
};

}  // namespace Core
