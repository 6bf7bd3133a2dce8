#pragma once
// The connector to the build's ad mediation SDK (the platform's test-ad network). It keeps
// the pending caller and the outcome of each ad kind and turns the SDK's events into the
// load flags, the results and one log line each.
//
// The SDK key and the three ad-unit ids are build settings, read from the run settings when
// the connector starts; the key never reaches the log.

#include <memory>
#include <string>

#include "online/AbstractSDKConnector.h"

namespace nk {
class AdNetwork;
}

namespace Core {

class AppLovinSDKConnector final : public AbstractSDKConnector {
public:
    std::string InterstitialId;
    std::string RewardVideoId;
    std::string BannerId;

    RewardCallBack interstitialCallBack;
    RewardCallBack rewardVideoCallBack;
    // Reused for every show of their kind.
    const std::shared_ptr<RewardResult> interstitialResult = std::make_shared<RewardResult>();
    const std::shared_ptr<RewardResult> rewardVideoResult = std::make_shared<RewardResult>();

    ~AppLovinSDKConnector() override;

    void ShowInterstitial(RewardCallBack showCallBack) override;
    void ShowRewardedVideo(RewardCallBack showCallBack) override;
    void ShowBanner() override;
    void LoadInterstitial() override;
    void LoadRewardedVideo() override;
    void LoadBanner() override;
    // The banner always stays at the bottom centre.
    void SetBannerPos(BannerPos, double) override {}
    void RefreshBannerPos() override {}
    void CloseBanner() override;
    SDKType GetType() const override { return SDKType::APPLOVIN; }

protected:
    // Starts the SDK and answers true at once: the SDK says later when it is up.
    bool Init() override;
    void OnDispose() override;

private:
    void SdkInitializedHandler();
    void SubscribeInterstitialEvents();
    void SubscribeRewardedEvents();
    void SubscribeBannerEvents();
    static nk::AdNetwork& Sdk();

    bool subscribed_ = false;  // the SDK holds handlers that point at this connector
};

}  // namespace Core
