#pragma once
// The player's balance per currency type. Balances keep the order in which their types
// first appeared, which is the order the save file lists them in.

#include <cstdint>
#include <utility>
#include <vector>

#include "progress/CurrencyType.h"

namespace Core {

class Currency {
public:
    // No lower bound: the callers check prices first. A result beyond the int range stops
    // at its end; both return false when that happened.
    bool Add(const CurrencyType& type, int value);
    bool Sub(const CurrencyType& type, int value);
    void Set(const CurrencyType& type, int value) { Slot(type.TypeValue()) = value; }
    int Get(const CurrencyType& type) const;
    // A sum or product worked out wide, stopped at the ends of the int range as balances are.
    static int Saturate(int64_t value);

    // Type value -> balance; a type never changed has no entry and a balance of 0.
    std::vector<std::pair<int, int>> curDict;

private:
    int& Slot(int typeValue);
};

}  // namespace Core
