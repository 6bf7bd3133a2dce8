#pragma once
// The game's one door to advertisements: interstitials, rewarded videos and the banner. On a
// phone (or a desktop run with --mobile) it drives the ad connector; elsewhere every show is
// answered at once with a result that says nothing was shown, and banner calls do nothing.
// One per process, kept across scene loads; a second one removes its own object.
//
// The connector is made when the manager first becomes active, in the first scene, but its
// keys are run settings, which arrive later in start-up: it starts with ConfigLoaded (at
// once when the settings are already there).

#include <any>
#include <memory>

#include "online/ISDKConnector.h"
#include "platform/scene/Component.h"

namespace Core {

class SDKManager : public nk::Component {
public:
    static SDKManager* Instance;
    static void ResetForTests() { Instance = nullptr; }

    // Null off a phone.
    std::unique_ptr<ISDKConnector> connector;
    // Both false; what a show off a phone answers.
    const std::shared_ptr<const RewardResult> failResult = std::make_shared<RewardResult>();

    void InitSDK();
    void ShowInterstitial(RewardCallBack showCallBack);
    void ShowRewardedVideo(RewardCallBack showCallBack);
    void ShowBanner();
    void CloseBanner();

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ConfigLoadedHandler(const std::any& payload);
    void StartConnector();

    bool registered_ = false;
    bool activated_ = false;
    bool waitingForConfig_ = false;
};

}  // namespace Core
