#pragma once
// What every ad connector shares: the load state of each ad kind, a sweep every 5 seconds
// that asks again for whatever is not loaded, and the "[<SDK>] " log prefix.

#include <memory>
#include <string>

#include "online/ISDKConnector.h"

namespace Core {

class Timer;

class AbstractSDKConnector : public ISDKConnector {
public:
    static constexpr float kLoadInterval = 5.0f;

    bool Inited = false;
    bool IsInterstitialLoaded = false;
    bool IsRewardVideoLoaded = false;
    bool IsBannerLoaded = false;
    std::shared_ptr<Timer> loadTimer;

    ~AbstractSDKConnector() override;

    // Once: Init, then the sweep from the next timer tick on.
    void InitSDK() override;
    void Dispose() override;

    // Asks for every ad kind whose flag is false, even one whose request is still out: no
    // counter, no back-off.
    void LoadAds();
    // One line "[<SDK>] <content>".
    void Log(const std::string& content) const;
    // Inited; when not, also the line "SDK not Inited <step>" (1 interstitial, 2 rewarded
    // video, 3 banner).
    bool CheckInited(int step) const;

protected:
    virtual bool Init() = 0;
    // The connector lets go of its SDK here.
    virtual void OnDispose() = 0;
};

}  // namespace Core
