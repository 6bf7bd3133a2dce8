#pragma once
// Display languages. None asks start-up to pick one from the device language.

#include <string_view>
#include <utility>

#include "platform/templates/EnumNames.h"

namespace Core {

enum class LanguageType : int { None = 0, CN = 1, EN = 2, TW = 3 };

}  // namespace Core

template <>
struct nk::EnumNames<Core::LanguageType> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"None", 0}, {"CN", 1}, {"EN", 2}, {"TW", 3}};
};
