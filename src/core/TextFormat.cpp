/*
 * Writes floating-point numbers as text and fills numbered placeholders. ShortestText takes the
 * digits and the exponent apart and places the decimal point itself, while FormatArgs copies the
 * format in one pass and inserts argument texts that Format has already converted.
 */
#include "core/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace Core {
namespace {

// Lays out the shortest round-trip digits that to_chars found in scientific form.
template <class F>
std::string ShortestText(F value) {
    // Handled first because these values have no exponent for the parsing below to find.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<size_t>(result.ptr - buffer));
    size_t e = sci.find('e');
    std::string_view mantissa = sci.substr(0, e);
    // Copied into a string because atoi needs a terminator, which to_chars does not write.
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

    std::string out;
    if (mantissa.front() == '-') {
        out.push_back('-');
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits.push_back(c);

    // The exponent gets at least two digits: 1.5e-7 has digits "15" and exponent -7 and becomes
    // "1.5E-07".
    if (exponent >= 15 || exponent < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        std::string power = std::to_string(std::abs(exponent));
        if (power.size() < 2) power.insert(0, "0");
        out += power;
        return out;
    }
    // For 0.05 the digits are "5" and the exponent is -2, so one zero follows the point.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // Number of digits before the point. 1200 has digits "12" and whole 4, so two zeros are added;
    // 12.5 has "125" and whole 2, so the point goes after "12".
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
    } else {
        out.append(digits, 0, whole);
        out.push_back('.');
        out.append(digits, whole);
    }
    return out;
}

}  // namespace

std::string ToText(double value) {
    return ShortestText(value);
}
// Kept apart from double because widening 0.1f first would bring out digits such as
// 0.10000000149011612.
std::string ToText(float value) {
    return ShortestText(value);
}

// Inserted arguments are not scanned again, so braces inside them stay as they are.
std::string FormatArgs(std::string_view format, std::span<const std::string> args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            // A pair is consumed as one; a lone brace gives the same single character.
            if (i + 1 < format.size() && format[i + 1] == '}') ++i;
            out.push_back('}');
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        std::string_view inside = format.substr(i + 1, close - i - 1);
        size_t index = 0;
        auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
        // The number must fill the whole placeholder: for "0:F2" parsing stops at the colon, so
        // the text is copied through with its braces.
        bool plain =
            !inside.empty() && error == std::errc() && end == inside.data() + inside.size();
        if (plain && index < args.size())
            out += args[index];
        else
            out.append(format.substr(i, close - i + 1));
        i = close;
    }
    return out;
}

}  // namespace Core
