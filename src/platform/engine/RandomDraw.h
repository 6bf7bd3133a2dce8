#pragma once
// Draws shaped from a generator's raw output. The standard library's distributions are free to
// turn the same raw numbers into different draws, and do from one library to the next, so a
// seeded run would end elsewhere in a build on another library. These use nothing but the raw
// 32-bit output of std::mt19937, which the standard fixes, and draw the same numbers
// everywhere. Every draw of the game goes through them.
//
//   std::mt19937& random = Engine::Instance().Use<RandomSource>().generator();
//   int turn = nk::UniformInt(random, 0, 359);
//   if (nk::Chance(random, 0.25)) ...

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>

namespace nk {

// [0, n) for n >= 1. A bare modulo would favour the low remainders whenever n does not divide
// 2^32; the raw numbers below 2^32 mod n are drawn again instead, which leaves every remainder
// the same number of raw numbers.
inline uint32_t UniformBelow(std::mt19937& random, uint32_t n) {
    const uint32_t rejected = (0u - n) % n;
    for (;;) {
        const uint32_t raw = static_cast<uint32_t>(random());
        if (raw >= rejected) return raw % n;
    }
}

// [a, b], both ends included, for a <= b: the whole range of int included.
inline int UniformInt(std::mt19937& random, int a, int b) {
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    const uint32_t offset =
        span == UINT32_MAX ? static_cast<uint32_t>(random()) : UniformBelow(random, span + 1);
    return static_cast<int>(static_cast<uint32_t>(a) + offset);
}

// An index into a container of `count` (1 to 2^32 - 1) elements.
inline size_t UniformIndex(std::mt19937& random, size_t count) {
    return UniformBelow(random, static_cast<uint32_t>(count));
}

// [a, b) for a < b, from the top 24 bits of one raw number: as many as a float holds, so every
// step of the unit is exact. Rounding in a + (b - a) * unit can still land on b, which is
// taken back to the float just below it.
inline float UniformFloat(std::mt19937& random, float a, float b) {
    const float unit = static_cast<float>(static_cast<uint32_t>(random()) >> 8) * 0x1p-24f;
    const float drawn = a + (b - a) * unit;
    return drawn < b ? drawn : std::nextafter(b, a);
}

// True with probability p (none at or below 0, always at or above 1). One raw number per call
// whatever p is, so a chance that changes does not shift the draws after it.
inline bool Chance(std::mt19937& random, double p) {
    return static_cast<double>(static_cast<uint32_t>(random())) * 0x1p-32 < p;
}

}  // namespace nk
