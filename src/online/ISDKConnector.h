#pragma once
// What SDKManager asks of an advertising SDK, whichever one the build uses.

#include "online/RewardResult.h"

namespace Core {

// Names a connector; the name prefixes its log lines.
enum class SDKType : int { None = 0, FACEBOOK = 1, GOOGLE = 2, APPLOVIN = 3 };
enum class BannerPos : int { CUSTOM = 0, TOP = 1, BOTTOM = 2 };

// "APPLOVIN" for SDKType::APPLOVIN; "Unknown" for a value outside the list.
const char* SDKTypeName(SDKType type);

class ISDKConnector {
public:
    virtual ~ISDKConnector() = default;

    virtual void InitSDK() = 0;
    // The callback, which may be empty, hears the outcome once the ad is hidden.
    virtual void ShowInterstitial(RewardCallBack showCallBack) = 0;
    virtual void ShowRewardedVideo(RewardCallBack showCallBack) = 0;
    virtual void ShowBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void LoadBanner() = 0;
    virtual void SetBannerPos(BannerPos pos, double y) = 0;
    virtual void RefreshBannerPos() = 0;
    virtual void CloseBanner() = 0;
    virtual void Dispose() = 0;
    virtual SDKType GetType() const = 0;
};

}  // namespace Core
