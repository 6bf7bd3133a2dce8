#pragma once
// "I18nCommons": every text the interface shows, by text id, in each display language.

#include <string>

#include "config/DataContainer.h"

namespace Core {

struct I18nCommonsBean {
    int id = 0;
    std::string en;
    std::string cn;
    std::string tw;

    void Read(RowFields& f) {
        f.Read("id", id);
        f.Read("en", en);
        f.Read("cn", cn);
        f.Read("tw", tw);
    }
};

class I18nCommonsContainer final : public DataContainer<I18nCommonsBean> {
public:
    static constexpr const char* kClassName = "I18nCommonsContainer";
    I18nCommonsContainer() : DataContainer("I18nCommons", kClassName) {}
};

}  // namespace Core
