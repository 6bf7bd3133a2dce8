#pragma once
// "ConfigI18nCommons": the older two-language text table, still shipped with the tables.

#include <string>

#include "config/DataContainer.h"

namespace Core {

struct ConfigI18nCommonsBean {
    int id = 0;
    std::string cn;
    std::string en;

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("cn", cn);
        f.Read("en", en);
    }
};

class ConfigI18nCommonsContainer final : public DataContainer<ConfigI18nCommonsBean> {
public:
    static constexpr const char* kClassName = "ConfigI18nCommonsContainer";
    ConfigI18nCommonsContainer() : DataContainer("ConfigI18nCommons", kClassName) {}
};

}  // namespace Core
