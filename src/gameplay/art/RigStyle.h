#pragma once
// What sets a player skin apart beyond its palette: its build (proportions), what it wears on
// its head and the shape of its blade. The other kinds wear their own costume and ignore it.
// Templates name the values ("StrawHat") or give their numbers.

#include <string_view>
#include <utility>

#include "platform/templates/EnumNames.h"

namespace Core {

enum class RigBuild { Lithe = 0, Broad = 1, Slight = 2, Tall = 3 };

enum class RigHeadgear {
    Hood = 0,
    Bandana = 1,
    Helmet = 2,
    CatEars = 3,
    StrawHat = 4,
    TopKnot = 5,
    Horns = 6,
    Beret = 7,
    TopHat = 8,
    Mohawk = 9,
    Crown = 10,
    Goggles = 11
};

enum class RigBlade { Knife = 0, Long = 1, Cleaver = 2, Kunai = 3 };

struct RigStyle {
    RigBuild build = RigBuild::Lithe;
    RigHeadgear headgear = RigHeadgear::Hood;
    RigBlade blade = RigBlade::Knife;
};

}  // namespace Core

template <>
struct nk::EnumNames<Core::RigBuild> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Lithe", 0}, {"Broad", 1}, {"Slight", 2}, {"Tall", 3}};
};

template <>
struct nk::EnumNames<Core::RigHeadgear> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Hood", 0},     {"Bandana", 1}, {"Helmet", 2}, {"CatEars", 3},
        {"StrawHat", 4}, {"TopKnot", 5}, {"Horns", 6},  {"Beret", 7},
        {"TopHat", 8},   {"Mohawk", 9},  {"Crown", 10}, {"Goggles", 11}};
};

template <>
struct nk::EnumNames<Core::RigBlade> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Knife", 0}, {"Long", 1}, {"Cleaver", 2}, {"Kunai", 3}};
};
