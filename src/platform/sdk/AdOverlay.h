#pragma once
// The full-screen ad the test network shows: a shade that covers and blocks the game, and an
// "AD" card with a countdown on real time (a paused game still counts down) and a close
// button. A rewarded ad can be closed at once but grants its reward only when the countdown
// ends; an interstitial's close appears when its countdown ends. Tapping the card is a click
// on the ad.
//
// Objects, for scripted taps: AdOverlay/Card (the ad), AdOverlay/Card/Close,
// AdOverlay/Card/Countdown.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/sdk/AdNetwork.h"

namespace nk {

class Scene;
class Text;

class AdOverlay : public Component {
public:
    // Above every canvas of the game.
    static constexpr int kSortingOrder = 32000;

    // Builds the overlay on a canvas of its own, kept across scene loads.
    static AdOverlay* Open(Scene& scene, AdKind kind, const std::string& adUnit, float seconds);

    AdKind kind() const { return kind_; }
    const std::string& adUnit() const { return adUnit_; }
    float remaining() const { return remaining_; }
    bool finished() const { return finished_; }
    bool closable() const;

    void Update() override;

private:
    void Click();
    void Close();
    void ShowRemaining();
    void Finish();

    AdKind kind_ = AdKind::Interstitial;
    std::string adUnit_;
    float remaining_ = 0;
    bool finished_ = false;
    int shownSeconds_ = -1;  // the whole seconds the countdown text says
    Ref<Text> countdown_;
    Ref<GameObject> close_;
};

}  // namespace nk
