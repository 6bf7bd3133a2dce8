/*
 * A plain colour value, opaque white by default, that stores components as given without clamping
 * them.
 */
#pragma once
// Linear RGBA colour with components in [0, 1].

#include <cstdint>

#include "platform/math/Vec.h"

namespace nk {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    // From 0xRRGGBB with full alpha.
    static constexpr Color Hex(uint32_t rgb, float alpha = 1.f) {
        // For example 0xFF8000 gives r = 255/255 = 1, g = 128/255, about 0.502, and b = 0; bits
        // above the low 24 are masked off.
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f,
                alpha};
    }
    static Color Lerp(Color a, Color b, float t) {
        // The nk:: is required: a bare Lerp would find this member instead.
        return {nk::Lerp(a.r, b.r, t), nk::Lerp(a.g, b.g, t), nk::Lerp(a.b, b.b, t),
                nk::Lerp(a.a, b.a, t)};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace nk
