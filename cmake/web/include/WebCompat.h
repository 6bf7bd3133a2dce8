#pragma once
// Included ahead of every source of the web build (its C++ library is older than the
// native one): std::bit_cast and the shortest round-trip std::to_chars for float and
// double, which that library lacks. Both behave as the standard says for what the game
// asks of them.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace web_compat {

template <class F>
F Parse(const char* text) {
    if constexpr (is_same_v<F, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The fewest significant digits that read back as `value`, in printf's %e form
// ("1.5e+00"), which is also to_chars' scientific form.
template <class F>
int Scientific(F value, char* out, size_t size) {
    constexpr int kMaxDigits = is_same_v<F, float> ? 9 : 17;
    int length = 0;
    for (int precision = 0; precision < kMaxDigits; ++precision) {
        length = std::snprintf(out, size, "%.*e", precision, static_cast<double>(value));
        if (Parse<F>(out) == value) break;
    }
    return length;
}

// The same digits laid out without an exponent.
inline int Fixed(const char* sci, char* out, size_t size) {
    const char* e = std::strchr(sci, 'e');
    int exponent = std::atoi(e + 1);
    char digits[32];
    int count = 0;
    bool negative = false;
    for (const char* p = sci; p < e; ++p) {
        if (*p == '-') negative = true;
        if (*p >= '0' && *p <= '9') digits[count++] = *p;
    }
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < size) out[n] = c;
        ++n;
    };
    if (negative) put('-');
    if (exponent < 0) {
        put('0');
        put('.');
        for (int i = 0; i < -exponent - 1; ++i) put('0');
        for (int i = 0; i < count; ++i) put(digits[i]);
    } else {
        for (int i = 0; i < count || i <= exponent; ++i) {
            if (i == exponent + 1) put('.');
            put(i < count ? digits[i] : '0');
        }
    }
    if (n < size) out[n] = '\0';
    return static_cast<int>(n);
}

template <class F>
to_chars_result Write(char* first, char* last, F value, bool scientificOnly) {
    if (value != value || value - value != 0) {  // NaN and infinities, as printf spells them
        char text[8];
        int length = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        if (last - first < length) return {last, errc::value_too_large};
        std::memcpy(first, text, static_cast<size_t>(length));
        return {first + length, errc{}};
    }
    char sci[48];
    char fixed[400];
    int length = Scientific(value, sci, sizeof sci);
    const char* text = sci;
    if (!scientificOnly) {
        int fixedLength = Fixed(sci, fixed, sizeof fixed);
        if (fixedLength <= length) {
            text = fixed;
            length = fixedLength;
        }
    }
    if (last - first < length) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}

}  // namespace web_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_compat::Write(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_compat::Write(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return web_compat::Write(first, last, value, format == chars_format::scientific);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return web_compat::Write(first, last, value, format == chars_format::scientific);
}

}  // namespace std
