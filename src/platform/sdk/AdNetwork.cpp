#include "platform/sdk/AdNetwork.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/log/Log.h"
#include "platform/sdk/AdBanner.h"
#include "platform/sdk/AdOverlay.h"

namespace nk {
namespace {

// Float frame times add up unevenly: an answer due at 1.5 s must not wait a frame for a
// clock that reads 1.4999.
constexpr double kDueSlack = 1e-4;

}  // namespace

// Relies on settings_ being declared before random_: members are built in that order, so the
// default seed is already there.
AdNetwork::AdNetwork() : random_(settings_.seed) {}

void AdNetwork::Configure(const AdNetworkSettings& settings) {
    settings_ = settings;
    // bernoulli_distribution needs a probability within 0..1; a setting of 1.3 becomes 1.
    settings_.fillRate = std::clamp(settings_.fillRate, 0.f, 1.f);
    random_.seed(settings_.seed);
}

void AdNetwork::Step(float) {
    if (pending_.empty()) return;
    const Clock& clock = Engine::Instance().clock();
    // By index: an event's handler may ask for more (a load after a hide); those were queued
    // in this frame and wait for the next.
    for (size_t i = 0; i < pending_.size();) {
        const PendingEvent& e = pending_[i];
        // An event queued in frame 10 with no delay is passed over for the rest of frame 10 and
        // fires in frame 11. An event that is not due does not hold up later ones that are.
        if (e.frame >= clock.frameCount() || e.due > clock.unscaledTime() + kDueSlack) {
            ++i;
            continue;
        }
        // Moved out and erased before the call, because the handler may grow pending_ and leave
        // `e` dangling. The erase shifts the next event into slot i, so i does not advance.
        std::function<void()> fire = std::move(pending_[i].fire);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        fire();
    }
}

// The handlers are looked up at delivery, not at the request, so one assigned while the event
// waits still receives it. The due time is fixed here, so a later Configure does not move events
// already queued.
template <class Call>
void AdNetwork::Raise(AdKind kind, float delay, Call call) {
    const Clock& clock = Engine::Instance().clock();
    pending_.push_back({clock.frameCount(), clock.unscaledTime() + static_cast<double>(delay),
                        [this, kind, call = std::move(call)] {
                            // A copy: the handler may replace the handlers it was called from.
                            AdEventHandlers handlers = HandlersOf(kind);
                            call(handlers);
                        }});
}

AdEventHandlers& AdNetwork::HandlersOf(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return interstitialEvents;
        case AdKind::Rewarded:
            return rewardedEvents;
        case AdKind::Banner:
            break;
    }
    return bannerEvents;
}

bool AdNetwork::IsValidSdkKey(const std::string& key) {
    // The lambda takes unsigned char because isalnum is undefined for negative values, which a
    // plain char can hold.
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-' || c == '_';
           });
}

bool AdNetwork::IsValidAdUnit(const std::string& adUnit) {
    return adUnit.size() == 16 && std::all_of(adUnit.begin(), adUnit.end(), [](unsigned char c) {
               // Uppercase is refused: "0123456789abcdef" passes, "0123456789ABCDEF" does not.
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

void AdNetwork::Initialise(const std::string& sdkKey) {
    // A refused key sets neither flag, so a later call with a well-formed key is still accepted.
    if (initialised_ || initialising_) return;
    if (!IsValidSdkKey(sdkKey)) {
        // The key itself stays out of the log: only its length says what is wrong.
        Log::Error("ad network: refused an SDK key of " + std::to_string(sdkKey.size()) +
                   " characters (a key is 86 letters, digits, '-' or '_'); no ads will load");
        return;
    }
    initialising_ = true;
    const Clock& clock = Engine::Instance().clock();
    // Queued directly rather than through Raise, since this event belongs to no ad kind.
    pending_.push_back({clock.frameCount(),
                        clock.unscaledTime() + static_cast<double>(settings_.initialiseDelay),
                        [this] {
                            // Set before the handler runs, so the handler can request ads straight
                            // away. The handler is called through a copy because it may reassign
                            // onInitialised.
                            initialised_ = true;
                            if (std::function<void()> handler = onInitialised) handler();
                        }});
}

void AdNetwork::Load(AdKind kind, const std::string& adUnit) {
    int refused = !initialised_            ? kErrorNotInitialised
                  : !IsValidAdUnit(adUnit) ? kErrorInvalidAdUnit
                                           : 0;
    if (refused != 0) {
        Raise(kind, 0, [adUnit, refused](AdEventHandlers& h) {
            if (h.loadFailed) h.loadFailed(adUnit, refused);
        });
        return;
    }
    // Drawn at the request, so the outcome follows from the seed and the order of requests.
    const bool filled = Chance(random_, settings_.fillRate);
    Raise(kind, settings_.loadDelay, [this, kind, adUnit, filled](AdEventHandlers& h) {
        if (!filled) {
            if (h.loadFailed) h.loadFailed(adUnit, kErrorNoFill);
            return;
        }
        if (kind == AdKind::Banner) {
            bannerLoaded_ = true;
            UpdateBannerStrip();
        } else {
            ready_[adUnit] = true;
        }
        if (h.loaded) h.loaded(adUnit);
    });
}

void AdNetwork::LoadInterstitial(const std::string& adUnit) {
    Load(AdKind::Interstitial, adUnit);
}

void AdNetwork::LoadRewarded(const std::string& adUnit) {
    Load(AdKind::Rewarded, adUnit);
}

bool AdNetwork::IsReady(const std::string& adUnit) const {
    // find rather than operator[], which would insert an entry; a unit that was never loaded is
    // simply not ready.
    auto found = ready_.find(adUnit);
    return found != ready_.end() && found->second;
}

bool AdNetwork::IsInterstitialReady(const std::string& adUnit) const {
    return IsReady(adUnit);
}

bool AdNetwork::IsRewardedReady(const std::string& adUnit) const {
    return IsReady(adUnit);
}

void AdNetwork::Show(AdKind kind, const std::string& adUnit) {
    // An ad already on screen is reported before readiness, so a show during another ad gives -4
    // even if its own unit is not loaded.
    int refused = !initialised_      ? kErrorNotInitialised
                  : overlay_         ? kErrorAlreadyShowing
                  : !IsReady(adUnit) ? kErrorNotReady
                                     : 0;
    if (refused != 0) {
        Raise(kind, 0, [adUnit, refused](AdEventHandlers& h) {
            if (h.displayFailed) h.displayFailed(adUnit, refused);
        });
        return;
    }
    // A load is good for one show; the unit needs another load before it can be shown again.
    ready_[adUnit] = false;
    const float seconds =
        kind == AdKind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    overlay_ = AdOverlay::Open(Engine::Instance().scene(), kind, adUnit, seconds);
    Raise(kind, 0, [adUnit](AdEventHandlers& h) {
        if (h.displayed) h.displayed(adUnit);
    });
}

void AdNetwork::ShowInterstitial(const std::string& adUnit) {
    Show(AdKind::Interstitial, adUnit);
}

void AdNetwork::ShowRewarded(const std::string& adUnit) {
    Show(AdKind::Rewarded, adUnit);
}

AdOverlay* AdNetwork::overlay() const {
    return overlay_.get();
}

void AdNetwork::OverlayClicked(AdKind kind, const std::string& adUnit) {
    Raise(kind, 0, [adUnit](AdEventHandlers& h) {
        if (h.clicked) h.clicked(adUnit);
    });
}

void AdNetwork::OverlayRewarded(const std::string& adUnit) {
    Raise(AdKind::Rewarded, 0, [adUnit](AdEventHandlers& h) {
        if (h.rewardReceived) h.rewardReceived(adUnit, kRewardLabel, kRewardAmount);
    });
}

void AdNetwork::OverlayClosed(AdKind kind, const std::string& adUnit) {
    if (AdOverlay* shown = overlay_.get()) Engine::Instance().scene().Destroy(&shown->gameObject());
    // Cleared at once, without waiting for the object to go, so a show made from the hidden
    // handler is not refused as already showing.
    overlay_ = nullptr;
    Raise(kind, 0, [adUnit](AdEventHandlers& h) {
        if (h.hidden) h.hidden(adUnit);
    });
}

void AdNetwork::CreateBanner(const std::string& adUnit) {
    // Remembered before the answer arrives, so ShowBanner can be called while the banner is still
    // loading; the wish is kept in bannerWanted_.
    bannerUnit_ = adUnit;
    Load(AdKind::Banner, adUnit);
}

void AdNetwork::ShowBanner(const std::string& adUnit) {
    if (adUnit != bannerUnit_) return;
    bannerWanted_ = true;
    UpdateBannerStrip();
}

void AdNetwork::HideBanner(const std::string& adUnit) {
    if (adUnit != bannerUnit_) return;
    bannerWanted_ = false;
    UpdateBannerStrip();
}

bool AdNetwork::bannerVisible() const {
    AdBanner* strip = banner_.get();
    return strip && strip->gameObject().activeSelf();
}

void AdNetwork::UpdateBannerStrip() {
    // Both flags must hold, in whichever order they were set. The strip is built the first time
    // they do, so hiding a banner that was never visible creates nothing.
    const bool visible = bannerWanted_ && bannerLoaded_;
    if (visible && !banner_) banner_ = AdBanner::Open(Engine::Instance().scene());
    if (AdBanner* strip = banner_.get()) strip->gameObject().SetActive(visible);
}

void AdNetwork::BannerClicked() {
    // The unit is captured at the tap, so a CreateBanner before delivery does not change which
    // unit the click names.
    Raise(AdKind::Banner, 0, [unit = bannerUnit_](AdEventHandlers& h) {
        if (h.clicked) h.clicked(unit);
    });
}

}  // namespace nk
