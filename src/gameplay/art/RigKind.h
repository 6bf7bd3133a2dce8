#pragma once
// Which body a CharacterRig builds: the player's assassin, the guard, the boss or the
// fleeing bonus enemy. Templates name it ("Guard") or give its number.

#include <string_view>
#include <utility>

#include "platform/templates/EnumNames.h"

namespace Core {

enum class RigKind { Player = 0, Guard = 1, Boss = 2, Bonus = 3 };

// Guards and the boss carry a gun in both hands whenever they are not busy otherwise.
constexpr bool IsArmed(RigKind kind) {
    return kind == RigKind::Guard || kind == RigKind::Boss;
}

}  // namespace Core

template <>
struct nk::EnumNames<Core::RigKind> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Player", 0}, {"Guard", 1}, {"Boss", 2}, {"Bonus", 3}};
};
