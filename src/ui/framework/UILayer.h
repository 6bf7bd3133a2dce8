#pragma once
// The three drawing layers panels are stacked on; a later layer draws over an earlier one.

#include <cstdint>

#include "platform/templates/EnumNames.h"

namespace Core {

enum class UILayer : int32_t { Low = 0, Middle = 1, High = 2 };

}  // namespace Core

template <>
struct nk::EnumNames<Core::UILayer> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Low", 0}, {"Middle", 1}, {"High", 2}};
};
