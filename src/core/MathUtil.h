#pragma once
// Small range and chance tests used by gameplay and tables.

#include <span>

#include "platform/math/Vec.h"

namespace Core {

class MathUtil {
public:
    // Squared distance within range².
    static bool IsInRange(nk::Vec3 center, nk::Vec3 pos, float range);
    // A chance of `rate` (0..1) against a uniform draw from [0, 1).
    static bool IsInRate(float rate);
    // The same against a given draw, for callers with their own random source.
    static bool IsInRate(float rate, float draw) { return rate >= draw; }
    // Index of the element after which the running sum first reaches value; -1 if never.
    static int GetTotalizerIndex(std::span<const int> list, int value);
    // Index of the first element greater than value; -1 if none.
    static int GetArrayIndex(std::span<const int> list, int value);
};

}  // namespace Core
