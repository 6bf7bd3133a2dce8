#pragma once
// The closed set of currency kinds: the key of each in a balance map, and whether its
// changes go to analytics.

namespace Core {

class CurrencyType {
public:
    static const CurrencyType None;
    static const CurrencyType Money;
    static const CurrencyType Score;

    constexpr int TypeValue() const { return typeValue_; }
    constexpr bool IsLog() const { return isLog_; }
    constexpr bool operator==(const CurrencyType& other) const {
        return typeValue_ == other.typeValue_;
    }

private:
    constexpr CurrencyType(int typeValue, bool isLog) : typeValue_(typeValue), isLog_(isLog) {}
    int typeValue_;
    bool isLog_;
};

inline constexpr CurrencyType CurrencyType::None{0, false};
inline constexpr CurrencyType CurrencyType::Money{1, true};
inline constexpr CurrencyType CurrencyType::Score{2, true};

}  // namespace Core
