/*
 * Each getter hands the registry a built-in that reads Global at call time, so the next read picks
 * up a changed value.
 */
#include "progress/Tuning.h"

#include "config/Global.h"
#include "progress/PatchRegistry.h"

namespace Core {

// Falls back to 1 because this is a multiplier, where 0 would wipe out the payout.
int Tuning::CompleteAdRate() {
    return PatchRegistry::Instance().Call(PatchOps::CompleteAdRate, [] {
        return Global::Instance ? Global::Instance->complete_ad_rate : 1;
    });
}

int Tuning::SkinAdMoney() {
    return PatchRegistry::Instance().Call(PatchOps::SkinAdMoney, [] {
        return Global::Instance ? Global::Instance->skin_ad_money : 0;
    });
}

float Tuning::SkinProgressUp() {
    return PatchRegistry::Instance().Call(PatchOps::SkinProgressUp, [] {
        return Global::Instance ? Global::Instance->skin_progress_up : 0.f;
    });
}

int Tuning::FailTimer() {
    return PatchRegistry::Instance().Call(
        PatchOps::FailTimer, [] { return Global::Instance ? Global::Instance->fail_timer : 0; });
}

}  // namespace Core
