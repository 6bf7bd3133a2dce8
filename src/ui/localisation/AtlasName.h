#pragma once
// The atlases code names by enumerator; an atlas is loaded by the enumerator's name as key.

#include "platform/templates/EnumNames.h"

namespace Core {

enum class AtlasName { UIAtlas = 0, Atlas = 1 };

}  // namespace Core

template <>
struct nk::EnumNames<Core::AtlasName> {
    static constexpr std::pair<std::string_view, int> kValues[] = {{"UIAtlas", 0}, {"Atlas", 1}};
};
