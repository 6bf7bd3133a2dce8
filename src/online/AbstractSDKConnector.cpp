/*
 * InitSDK runs the subclass's Init and, on success, starts a repeating timer whose LoadAds calls
 * request missing ads. The subclass keeps the load flags up to date, and through them decides what
 * the next sweep requests.
 */
#include "online/AbstractSDKConnector.h"

#include "core/LogUtil.h"
#include "core/Schedules.h"

namespace Core {

AbstractSDKConnector::~AbstractSDKConnector() {
    // The sweep calls back into this object: it must not outlive it.
    Schedules::CancelTimer(loadTimer);
}

void AbstractSDKConnector::InitSDK() {
    if (Inited) return;
    // A failed Init leaves Inited false, so a later InitSDK tries again and no timer starts.
    Inited = Init();
    if (!Inited) return;
    loadTimer = Schedules::AddTimer(0, [this] { LoadAds(); })->SetLoop(-1, kLoadInterval);
}

void AbstractSDKConnector::Dispose() {
    OnDispose();
    Schedules::CancelTimer(loadTimer);
}

void AbstractSDKConnector::LoadAds() {
    if (!IsInterstitialLoaded) LoadInterstitial();
    if (!IsRewardVideoLoaded) LoadRewardedVideo();
    if (!IsBannerLoaded) LoadBanner();
}

void AbstractSDKConnector::Log(const std::string& content) const {
    LogUtil::LogFormat("[" + std::string(SDKTypeName(GetType())) + "] {0}", content);
}

bool AbstractSDKConnector::CheckInited(int step) const {
    if (!Inited) Log("SDK not Inited " + std::to_string(step));
    return Inited;
}

}  // namespace Core
