#pragma once
// "ConfigSkin": the player character's skins, in shop order.

#include <string>

#include "config/DataContainer.h"

namespace Core {

struct ConfigSkinBean {
    int id = 0;
    std::string perfab;  // asset key of the character's object template
    std::string head;    // sprite of the skin's icon
    int name_id = 0;     // its name, a row of I18nCommons; 0 for none

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("perfab", perfab);
        f.Read("head", head);
        f.Read("name_id", name_id);
    }
};

class ConfigSkinContainer final : public DataContainer<ConfigSkinBean> {
public:
    static constexpr const char* kClassName = "ConfigSkinContainer";
    ConfigSkinContainer() : DataContainer("ConfigSkin", kClassName) {}
};

}  // namespace Core
