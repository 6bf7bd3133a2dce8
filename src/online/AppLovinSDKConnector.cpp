/*
 * Passes load and show requests to the engine's AdNetwork and learns their outcome from handlers
 * installed once the SDK reports that it is up. A loaded event sets the flag the base class's
 * sweep tests; for interstitial and rewarded ads a failure or a hidden event clears it, which
 * brings the next load. A show stores the caller's callback, and the hidden event hands it the
 * result. The handlers capture this, so OnDispose has to clear them before the connector goes.
 */
#include "online/AppLovinSDKConnector.h"

#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "online/AppFlyersManager.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AdNetwork.h"

namespace Core {

nk::AdNetwork& AppLovinSDKConnector::Sdk() {
    return nk::Engine::Instance().Use<nk::AdNetwork>();
}

// The base destructor can no longer reach this class's override, so the handlers are dropped here.
// After an earlier Dispose subscribed_ is false and the call does nothing.
AppLovinSDKConnector::~AppLovinSDKConnector() {
    OnDispose();
}

bool AppLovinSDKConnector::Init() {
    std::string sdkKey;
    // With no run settings loaded the SDK is still started, with the key and ids as they stand.
    if (const std::shared_ptr<const GameSetting>& setting = DataManager::Setting) {
        sdkKey = setting->AdSdkKey;
        InterstitialId = setting->InterstitialId;
        RewardVideoId = setting->RewardVideoId;
        BannerId = setting->BannerId;
    }
    nk::AdNetwork& sdk = Sdk();
    subscribed_ = true;
    // Installed before Initialise, so that a completion reported from inside that call is not
    // missed.
    sdk.onInitialised = [this] { SdkInitializedHandler(); };
    sdk.Initialise(sdkKey);
    return true;
}

void AppLovinSDKConnector::OnDispose() {
    // The engine is asked for only after HasInstance confirms it, since a connector may be
    // destroyed after the engine.
    if (!subscribed_ || !nk::Engine::HasInstance()) return;
    subscribed_ = false;
    if (nk::AdNetwork* sdk = nk::Engine::Instance().Find<nk::AdNetwork>()) {
        // Replacing the handlers destroys the lambdas that hold this, so no later event can call
        // into a destroyed connector.
        sdk->onInitialised = nullptr;
        sdk->interstitialEvents = {};
        sdk->rewardedEvents = {};
        sdk->bannerEvents = {};
    }
}

// Each Subscribe method assigns into the SDK's handler set, so a second run would replace the
// handlers and not double them.
void AppLovinSDKConnector::SdkInitializedHandler() {
    Log("SDK Inited");
    SubscribeInterstitialEvents();
    SubscribeRewardedEvents();
    SubscribeBannerEvents();
}

void AppLovinSDKConnector::SubscribeInterstitialEvents() {
    nk::AdEventHandlers& events = Sdk().interstitialEvents;
    events.loaded = [this](const std::string&) {
        IsInterstitialLoaded = true;
        Log("interstitial ad Loaded");
    };
    events.loadFailed = [this](const std::string&, int code) {
        IsInterstitialLoaded = false;
        interstitialResult->Success = false;
        interstitialResult->IsWatchOut = false;
        Log("interstitial ad load fail error=" + std::to_string(code));
    };
    // The caller keeps waiting: its callback stays for the next show's hidden.
    events.displayFailed = [this](const std::string&, int code) {
        IsInterstitialLoaded = false;
        interstitialResult->Success = false;
        interstitialResult->IsWatchOut = false;
        Log("interstitial ad display fail error=" + std::to_string(code));
    };
    events.hidden = [this](const std::string&) {
        // Hidden is the one interstitial event that reports success. It sets both members whatever
        // an earlier failure left there: false and false become true and true.
        interstitialResult->Success = true;
        interstitialResult->IsWatchOut = true;
        IsInterstitialLoaded = false;
        Log("interstitial ad hide");
        // Cleared before the call: the caller may show the next ad from inside it.
        RewardCallBack callBack = std::move(interstitialCallBack);
        // A moved-from std::function holds an unspecified value, so the member is emptied
        // explicitly.
        interstitialCallBack = nullptr;
        if (callBack) callBack(interstitialResult);
    };
}

// The rewarded result is built up over several events: displayed sets Success, rewardReceived sets
// IsWatchOut, and hidden passes on whatever has gathered. An ad closed before its reward gives
// Success true and IsWatchOut false; one closed after it gives true for both.
void AppLovinSDKConnector::SubscribeRewardedEvents() {
    nk::AdEventHandlers& events = Sdk().rewardedEvents;
    events.loaded = [this](const std::string&) {
        IsRewardVideoLoaded = true;
        Log("rewardVideo loaded");
    };
    events.loadFailed = [this](const std::string&, int code) {
        rewardVideoResult->Success = false;
        IsRewardVideoLoaded = false;
        Log("rewardVideo ad load fail error=" + std::to_string(code));
    };
    events.displayFailed = [this](const std::string&, int code) {
        rewardVideoResult->Success = false;
        IsRewardVideoLoaded = false;
        Log("rewardVideo ad display fail error=" + std::to_string(code));
    };
    events.displayed = [this](const std::string&) {
        rewardVideoResult->Success = true;
        Log("rewardVideo ad display");
    };
    events.clicked = [this](const std::string&) { Log("rewardVideo ad clicked"); };
    events.rewardReceived = [this](const std::string&, const std::string&, int) {
        rewardVideoResult->IsWatchOut = true;
        Log("rewardVideo ad receive reward");
    };
    events.hidden = [this](const std::string&) {
        IsRewardVideoLoaded = false;
        Log("rewardVideo ad hiden");
        RewardCallBack callBack = std::move(rewardVideoCallBack);
        rewardVideoCallBack = nullptr;
        if (callBack) callBack(rewardVideoResult);
    };
}

void AppLovinSDKConnector::SubscribeBannerEvents() {
    nk::AdEventHandlers& events = Sdk().bannerEvents;
    // No handler here sets this flag back to false, so after the first loaded event the sweep
    // stops asking for a banner.
    events.loaded = [this](const std::string&) {
        IsBannerLoaded = true;
        Log("banner ad loaded");
    };
    // Nothing else: the next sweep asks again.
    events.loadFailed = [this](const std::string&, int code) {
        Log("banner ad load fail error=" + std::to_string(code));
    };
    events.clicked = [](const std::string&) {
        if (AppFlyersManager::Instance)
            AppFlyersManager::Instance->SendMessage("af_ad_banner_click");
    };
}

void AppLovinSDKConnector::LoadInterstitial() {
    Sdk().LoadInterstitial(InterstitialId);
}

void AppLovinSDKConnector::LoadRewardedVideo() {
    // The result object is reused, so without this reset a reward from the last ad would still
    // show when the next is closed early. The sweep skips this method while IsRewardVideoLoaded is
    // true, so it does not wipe the result of an ad on screen.
    rewardVideoResult->Success = false;
    rewardVideoResult->IsWatchOut = false;
    Sdk().LoadRewarded(RewardVideoId);
}

void AppLovinSDKConnector::LoadBanner() {
    Sdk().CreateBanner(BannerId);
}

void AppLovinSDKConnector::ShowInterstitial(RewardCallBack showCallBack) {
    if (!CheckInited(1)) return;
    nk::AdNetwork& sdk = Sdk();
    // Readiness comes from the SDK itself, not from IsInterstitialLoaded. On this return and the
    // one above, showCallBack is neither stored nor called.
    if (!sdk.IsInterstitialReady(InterstitialId)) {
        Log("interstitial not ready");
        return;
    }
    // Stored before the show, so that a hidden event raised from inside it would find the
    // callback.
    interstitialCallBack = std::move(showCallBack);
    sdk.ShowInterstitial(InterstitialId);
    Log("show interstitial");
}

void AppLovinSDKConnector::ShowRewardedVideo(RewardCallBack showCallBack) {
    if (!CheckInited(2)) return;
    nk::AdNetwork& sdk = Sdk();
    if (!sdk.IsRewardedReady(RewardVideoId)) {
        Log("rewardVideo not ready");
        return;
    }
    rewardVideoCallBack = std::move(showCallBack);
    sdk.ShowRewarded(RewardVideoId);
    Log("show rewardVideo");
}

// Needs only Inited: IsBannerLoaded is not consulted here.
void AppLovinSDKConnector::ShowBanner() {
    if (!CheckInited(3)) return;
    Sdk().ShowBanner(BannerId);
    Log("show banner");
}

void AppLovinSDKConnector::CloseBanner() {
    // IsBannerLoaded keeps its value, so hiding a loaded banner does not make the sweep create it
    // again.
    Sdk().HideBanner(BannerId);
}

}  // namespace Core
