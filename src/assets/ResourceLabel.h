#pragma once
// The build-wide asset label: when set, it picks one variant of every labelled load.

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/templates/EnumNames.h"

namespace Core {

enum class ResourceLabel : int32_t { None = 0, Type1 = 1, Type2 = 2, Type3 = 3 };

}  // namespace Core

template <>
struct nk::EnumNames<Core::ResourceLabel> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"None", 0}, {"Type1", 1}, {"Type2", 2}, {"Type3", 3}};
};
