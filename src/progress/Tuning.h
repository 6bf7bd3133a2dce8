#pragma once
// The tuning row's values that a patch may correct, read through the patch registry. Code
// that shows or pays one of them asks here rather than Global, so a patch reaches every
// place at once. Without a tuning row each is what the game shows when tables are missing.

namespace Core {

class Tuning {
public:
    static int CompleteAdRate();    // the success panel's money multiplier for an ad (else 1)
    static int SkinAdMoney();       // the shop's money for an ad (else 0)
    static float SkinProgressUp();  // the skin bar's gain per level (else 0)
    static int FailTimer();         // the fail panel's revive countdown, seconds (else 0)
};

}  // namespace Core
