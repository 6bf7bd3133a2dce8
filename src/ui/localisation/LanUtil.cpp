#include "ui/localisation/LanUtil.h"

#include "config/DataManager.h"

namespace Core {

namespace {

// Turns the two-character escapes \n and \t into the characters they stand for.
std::string TurnEscapes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            out += text[++i] == 'n' ? '\n' : '\t';
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<I18nCommonsContainer> LanUtil::Config() {
    if (config_) return config_;
    auto table = DataManager::Instance().GetContainer<I18nCommonsContainer>();
    // Asked before the tables are in, the table is still empty: look again next time.
    if (table->state.Loaded) config_ = table;
    return table;
}

std::string LanUtil::GetString(const I18nCommonsBean& row) {
    switch (lanType_) {
        case LanguageType::CN:
            return row.cn;
        case LanguageType::EN:
            return row.en;
        case LanguageType::TW:
            return row.tw;
        case LanguageType::None:
            break;
    }
    return "";
}

std::string LanUtil::GetLanStrImpl(int id, bool format, std::span<const std::string> args) {
    std::shared_ptr<const I18nCommonsBean> row = Config()->GetDataBean(id);
    if (!row) return "";
    std::string text = GetString(*row);
    if (!args.empty()) text = FormatArgs(text, args);
    return format ? TurnEscapes(text) : text;
}

void LanUtil::ResetForTests() {
    lanType_ = LanguageType::None;
    config_.reset();
}

}  // namespace Core
