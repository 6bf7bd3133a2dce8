/*
 * Routes ad calls to a connector that exists only on a mobile platform. OnEnable builds the
 * connector once and starts it when DataManager::Setting is present, otherwise from a ConfigLoaded
 * listener that removes itself. The show calls hand the callback on or answer it at once with the
 * shared failResult, so callers need no platform check.
 */
#include "online/SDKManager.h"

#include "config/DataManager.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/SingleInstance.h"
#include "online/AppLovinSDKConnector.h"
#include "online/PlatformUtil.h"
#include "platform/scene/Scene.h"

namespace Core {

SDKManager* SDKManager::Instance = nullptr;

void SDKManager::OnCreate() {
    registered_ = ClaimSingleInstance(this, Instance);
}

void SDKManager::OnEnable() {
    // A duplicate that failed to claim Instance never builds a connector, and disabling and
    // enabling the object again does not build a second one.
    if (!registered_ || activated_) return;
    activated_ = true;
    if (!PlatformUtil::IsMobliePlatform()) return;
    connector = std::make_unique<AppLovinSDKConnector>();
    if (DataManager::Setting) {
        StartConnector();
        return;
    }
    // Remembered so that OnDestroy can remove the listener, which points at this object, if the
    // settings never arrive.
    waitingForConfig_ = true;
    EventManager::Instance().AddListener(EventType::ConfigLoaded,
                                         Listener::Of(this, &SDKManager::ConfigLoadedHandler));
}

void SDKManager::ConfigLoadedHandler(const std::any&) {
    waitingForConfig_ = false;
    EventManager::Instance().RemoveListener(EventType::ConfigLoaded,
                                            Listener::Of(this, &SDKManager::ConfigLoadedHandler));
    StartConnector();
}

void SDKManager::StartConnector() {
    connector->InitSDK();
    LogUtil::Log("SDK Inited");
}

void SDKManager::OnDestroy() {
    if (waitingForConfig_)
        EventManager::Instance().RemoveListener(
            EventType::ConfigLoaded, Listener::Of(this, &SDKManager::ConfigLoadedHandler));
    if (connector) connector->Dispose();
    connector.reset();
    // Only the registered manager clears Instance; a duplicate being destroyed leaves the live one
    // in place.
    if (registered_ && Instance == this) Instance = nullptr;
}

void SDKManager::InitSDK() {
    if (connector) connector->InitSDK();
}

void SDKManager::ShowInterstitial(RewardCallBack showCallBack) {
    if (connector) {
        connector->ShowInterstitial(std::move(showCallBack));
    } else if (showCallBack) {
        showCallBack(failResult);
    }
}

void SDKManager::ShowRewardedVideo(RewardCallBack showCallBack) {
    if (connector) {
        connector->ShowRewardedVideo(std::move(showCallBack));
    } else if (showCallBack) {
        showCallBack(failResult);
    }
}

void SDKManager::ShowBanner() {
    if (connector) connector->ShowBanner();
}

void SDKManager::CloseBanner() {
    if (connector) connector->CloseBanner();
}

}  // namespace Core
