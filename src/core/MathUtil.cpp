/*
 * Distance, chance and list lookups that keep no state of their own; the random draw comes from
 * the engine's shared generator.
 */
#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/engine/RandomSource.h"

namespace Core {

// Comparing squares avoids a square root; a point exactly at the range counts as inside.
bool MathUtil::IsInRange(nk::Vec3 center, nk::Vec3 pos, float range) {
    return (center - pos).SqrLength() <= range * range;
}

bool MathUtil::IsInRate(float rate) {
    // Closed at both ends, so a rate of 1 always passes and 0 only on an exact 0.
    std::uniform_real_distribution<float> draw(0.f, std::nextafter(1.f, 2.f));
    // The cap keeps rounding in the distribution from yielding a draw above 1.
    return IsInRate(
        rate, std::min(draw(nk::Engine::Instance().Use<nk::RandomSource>().generator()), 1.f));
}

// For {10, 20, 30} and value 30 the sums run 10, 30, so the result is 1. The wide sum keeps long
// lists from overflowing int.
int MathUtil::GetTotalizerIndex(std::span<const int> list, int value) {
    long long sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        sum += list[i];
        if (sum >= value) return static_cast<int>(i);
    }
    return -1;
}

int MathUtil::GetArrayIndex(std::span<const int> list, int value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] > value) return static_cast<int>(i);
    return -1;
}

}  // namespace Core
