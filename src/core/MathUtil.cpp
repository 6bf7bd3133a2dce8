/*
 * Stateless distance, chance and list-lookup helpers; only the one-argument chance test reaches
 * beyond its arguments, advancing the engine's random generator.
 */
#include "core/MathUtil.h"

#include <random>

#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"

namespace Core {

bool MathUtil::IsInRange(nk::Vec3 center, nk::Vec3 pos, float range) {
    // A point exactly at `range` counts as inside.
    return (center - pos).SqrLength() <= range * range;
}

bool MathUtil::IsInRate(float rate) {
    // A draw from [0, 1): a rate of 1 always passes, and 0 only on an exact 0.
    std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
    return IsInRate(rate, nk::UniformFloat(random, 0.f, 1.f));
}

int MathUtil::GetTotalizerIndex(std::span<const int> list, int value) {
    // Wider than int, so adding up large entries does not overflow.
    long long sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        sum += list[i];
        // With {10, 20, 30} and value 25 the sums run 10, 30, giving index 1.
        if (sum >= value) return static_cast<int>(i);
    }
    return -1;
}

// Equality does not count: {10, 20, 30} with value 20 gives 2.
int MathUtil::GetArrayIndex(std::span<const int> list, int value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] > value) return static_cast<int>(i);
    return -1;
}

}  // namespace Core
