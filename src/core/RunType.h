#pragma once
// Which build the game runs as; it picks the run-settings asset ("<name>Setting").

#include <string_view>
#include <utility>

#include "platform/templates/EnumNames.h"

namespace Core {

enum class RunType : int { Develop = 0, Debug = 1, Release = 2 };

}  // namespace Core

template <>
struct nk::EnumNames<Core::RunType> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Develop", 0}, {"Debug", 1}, {"Release", 2}};
};
