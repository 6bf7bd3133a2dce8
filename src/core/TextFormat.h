#pragma once
// The text forms the game writes values in, and composite formatting with numbered
// placeholders: Format("{0}/{1}", 3, 5) is "3/5".
//
// Text forms: strings as they are; bools "True"/"False"; integers in decimal; floats in
// the shortest form that reads back to the same value ("0.9", "-0.1", "3"), in E notation
// from 1E+15 up and below 1E-05 ("1E+20"), and "NaN", "Infinity", "-Infinity"; enums as
// their number unless their namespace declares a ToText overload (found by lookup on
// the argument's type, like EventType's name).
//
// Placeholders: "{n}" takes argument n; "{{" and "}}" write single braces. A placeholder
// naming a missing argument, one with alignment or a format part ("{0:F2}"), and a lone
// brace are written through unchanged, so a bad format shows up in the text instead of
// stopping the game.

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/EventType.h"

namespace Core {

inline std::string ToText(std::string_view value) {
    return std::string(value);
}
inline std::string ToText(const char* value) {
    return value ? value : "";
}
inline std::string ToText(const std::string& value) {
    return value;
}
inline std::string ToText(bool value) {
    return value ? "True" : "False";
}
inline std::string ToText(char value) {
    return std::string(1, value);
}
std::string ToText(double value);
std::string ToText(float value);
inline std::string ToText(EventType value) {
    return EventTypeName(value);
}

template <class T>
requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) std::string
    ToText(T value) {
    return std::to_string(value);
}

template <class E>
requires std::is_enum_v<E> std::string ToText(E value) {
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

std::string FormatArgs(std::string_view format, std::span<const std::string> args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs(format, {});
    } else {
        const std::string texts[] = {ToText(args)...};
        return FormatArgs(format, texts);
    }
}

}  // namespace Core
