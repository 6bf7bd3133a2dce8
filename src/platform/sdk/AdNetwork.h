#pragma once
// The ad mediation SDK of this build: a local test-ad network that serves interstitial,
// rewarded and banner ads with a load delay and a fill rate, and shows them as its own
// full-screen overlay (AdOverlay) above the game's UI. No request leaves the device.
//
// Every event reaches its handler on the main thread in a later frame than the call that
// caused it, never inside that call, as a real SDK's callbacks do. Fill draws come from a
// seeded generator, so a run with the same seed and the same requests gets the same ads.
// Reached through the running engine, Engine::Instance().Use<AdNetwork>().

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/System.h"
#include "platform/scene/Object.h"

namespace nk {

class AdBanner;
class AdOverlay;

struct AdNetworkSettings {
    float initialiseDelay = 0;  // seconds from Initialise to the initialised event
    float loadDelay = 1.5f;     // seconds from a load request to its answer
    float fillRate = 1;         // chance that a load finds an ad, 0..1
    uint32_t seed = 1;
    float rewardedSeconds = 5;      // what a rewarded ad must be watched for
    float interstitialSeconds = 3;  // before an interstitial can be closed
};

// What the network tells its user about one kind of ad. Every handler gets the ad-unit id;
// an empty handler drops the event. Banners use loaded, loadFailed and clicked.
struct AdEventHandlers {
    std::function<void(const std::string& adUnit)> loaded;
    std::function<void(const std::string& adUnit, int code)> loadFailed;
    std::function<void(const std::string& adUnit, int code)> displayFailed;
    std::function<void(const std::string& adUnit)> displayed;
    std::function<void(const std::string& adUnit)> clicked;
    std::function<void(const std::string& adUnit, const std::string& label, int amount)>
        rewardReceived;
    std::function<void(const std::string& adUnit)> hidden;
};

enum class AdKind { Interstitial, Rewarded, Banner };

class AdNetwork final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::MainThreadQueue;

    // Error codes of the failed events.
    static constexpr int kErrorNoFill = 204;
    static constexpr int kErrorNotInitialised = -1;
    static constexpr int kErrorInvalidAdUnit = -2;
    static constexpr int kErrorNotReady = -3;
    static constexpr int kErrorAlreadyShowing = -4;

    // Names the overlay's and banner's objects take, for scripted taps.
    static constexpr const char* kOverlayName = "AdOverlay";
    static constexpr const char* kBannerName = "AdBanner";

    // The reward a watched rewarded ad grants.
    static constexpr const char* kRewardLabel = "reward";
    static constexpr int kRewardAmount = 1;

    AdNetwork();

    void Step(float dt) override;

    // Also reseeds the fill draws.
    void Configure(const AdNetworkSettings& settings);
    const AdNetworkSettings& settings() const { return settings_; }

    // An SDK key is 86 letters, digits, '-' or '_'. Any other key is refused with an error
    // line and the network never becomes initialised; a good one raises `onInitialised`.
    void Initialise(const std::string& sdkKey);
    bool initialised() const { return initialised_; }
    std::function<void()> onInitialised;

    AdEventHandlers interstitialEvents;
    AdEventHandlers rewardedEvents;
    AdEventHandlers bannerEvents;

    // Ad-unit ids are 16 lowercase hexadecimal digits. A loaded ad stays ready until shown.
    void LoadInterstitial(const std::string& adUnit);
    void LoadRewarded(const std::string& adUnit);
    bool IsInterstitialReady(const std::string& adUnit) const;
    bool IsRewardedReady(const std::string& adUnit) const;
    void ShowInterstitial(const std::string& adUnit);
    void ShowRewarded(const std::string& adUnit);

    // Loads the banner of that unit, a strip along the bottom kept hidden until shown.
    void CreateBanner(const std::string& adUnit);
    // Shows it once it has loaded, at once if it has.
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);
    bool bannerVisible() const;

    // The ad on screen, or null.
    AdOverlay* overlay() const;

    static bool IsValidSdkKey(const std::string& key);
    static bool IsValidAdUnit(const std::string& adUnit);

    // Called by the overlay and the banner when the player taps them.
    void OverlayClicked(AdKind kind, const std::string& adUnit);
    void OverlayRewarded(const std::string& adUnit);
    void OverlayClosed(AdKind kind, const std::string& adUnit);
    void BannerClicked();

private:
    struct PendingEvent {
        int64_t frame;  // queued in this frame; delivered only in a later one
        double due;     // unscaled seconds
        std::function<void()> fire;
    };
    // Queues `call` on the handlers of `kind` for a later frame, `delay` seconds from now.
    template <class Call>
    void Raise(AdKind kind, float delay, Call call);
    AdEventHandlers& HandlersOf(AdKind kind);
    void Load(AdKind kind, const std::string& adUnit);
    void Show(AdKind kind, const std::string& adUnit);
    bool IsReady(const std::string& adUnit) const;
    void UpdateBannerStrip();

    AdNetworkSettings settings_;
    std::mt19937 random_;
    bool initialising_ = false;
    bool initialised_ = false;
    std::vector<PendingEvent> pending_;
    std::map<std::string, bool> ready_;  // by ad unit: loaded and not shown yet
    std::string bannerUnit_;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    Ref<AdOverlay> overlay_;
    Ref<AdBanner> banner_;
};

}  // namespace nk
