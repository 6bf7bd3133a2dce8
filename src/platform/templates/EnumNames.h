#pragma once
// Names of an enum's values, for enums that data, logs and asset keys name by text. An enum
// gets its names by specialising EnumNames next to its declaration:
//
//   template <> struct nk::EnumNames<Core::RunType> {
//       static constexpr std::pair<std::string_view, int> kValues[] = {{"Develop", 0}, ...};
//   };
//   nk::EnumName(Core::RunType::Debug);          // "Debug"
//   nk::EnumFromName<Core::RunType>("Release");  // Core::RunType::Release

#include <optional>
#include <string_view>
#include <utility>

namespace nk {

template <class E>
struct EnumNames;

// The name of `value`; "" when the table has none.
template <class E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [name, number] : EnumNames<E>::kValues)
        if (number == static_cast<int>(value)) return name;
    return {};
}

// The value called `name`; nothing when the table has no such name.
template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [entry, number] : EnumNames<E>::kValues)
        if (entry == name) return static_cast<E>(number);
    return std::nullopt;
}

}  // namespace nk
