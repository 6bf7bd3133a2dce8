/*
 * Finds balances by a linear search on the type value and changes them in 64 bits, clamping the
 * result to the int range before it is stored.
 */
#include "progress/Currency.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Core {

namespace {

// False when clamping changed the result: 2147483600 + 100 is stored as 2147483647.
bool StoreSaturated(int& balance, int64_t result) {
    balance = Currency::Saturate(result);
    return balance == result;
}

}  // namespace

bool Currency::Add(const CurrencyType& type, int value) {
    int& balance = Slot(type.TypeValue());
    return StoreSaturated(balance, int64_t(balance) + value);
}

bool Currency::Sub(const CurrencyType& type, int value) {
    int& balance = Slot(type.TypeValue());
    return StoreSaturated(balance, int64_t(balance) - value);
}

int Currency::Saturate(int64_t value) {
    constexpr int64_t lowest = std::numeric_limits<int>::min();
    constexpr int64_t highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, lowest, highest));
}

int Currency::Get(const CurrencyType& type) const {
    for (const auto& [key, balance] : curDict)
        if (key == type.TypeValue()) return balance;
    return 0;
}

int& Currency::Slot(int typeValue) {
    for (auto& [key, balance] : curDict)
        if (key == typeValue) return balance;
    // New types go last, which keeps the order of first use. The reference holds only until
    // another entry is added.
    return curDict.emplace_back(typeValue, 0).second;
}

}  // namespace Core
