/*
 * Gives rewarded-ad buttons one route to the event, the skip setting and the video, with a quiet
 * fallback when a manager is absent.
 */
#include "ui/panels/RewardedButton.h"

#include <memory>

#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "online/AppFlyersManager.h"
#include "online/SDKManager.h"

namespace Core {

void RewardedButton::Send(const std::string& event) {
    if (AppFlyersManager::Instance) AppFlyersManager::Instance->SendMessage(event);
}

bool RewardedButton::SkipsAd() {
    return DataManager::Setting && DataManager::Setting->isSkipAd;
}

void RewardedButton::ShowVideo(std::function<void(bool watched)> then) {
    if (!SDKManager::Instance) {
        then(false);
        return;
    }
    SDKManager::Instance->ShowRewardedVideo(
        [then = std::move(then)](const std::shared_ptr<const RewardResult>& result) {
            // Success alone is not enough: with IsWatchOut false, or with no result, the caller
            // hears false.
            then(result && result->Success && result->IsWatchOut);
        });
}

}  // namespace Core
