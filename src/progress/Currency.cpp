#include "progress/Currency.h"

namespace Core {

int Currency::Get(const CurrencyType& type) const {
    for (const auto& [key, balance] : curDict)
        if (key == type.TypeValue()) return balance;
    return 0;
}

int& Currency::Slot(int typeValue) {
    for (auto& [key, balance] : curDict)
        if (key == typeValue) return balance;
    return curDict.emplace_back(typeValue, 0).second;
}

}  // namespace Core
