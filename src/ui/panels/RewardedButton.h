#pragma once
// What every rewarded-ad button (result panels, shop, skin unlock) shares: the attribution events they report,
// the run setting that grants their rewards without an advertisement, and the video itself.
// The click sound is the buttons' own ButtonSound, heard after the click event is sent.
//
//   RewardedButton::Send("af_res_click");
//   if (RewardedButton::SkipsAd()) { RewardedButton::Send("af_res_success"); Revive(); }
//   else RewardedButton::ShowVideo([](bool watched) { ... });

#include <functional>
#include <string>

namespace Core {

class RewardedButton {
public:
    // An attribution event; nothing without the attribution front.
    static void Send(const std::string& event);
    // The run settings' isSkipAd: every rewarded button grants at once.
    static bool SkipsAd();
    // A rewarded video; `then` hears whether it was shown and watched to the end (off a phone
    // nothing is shown and it hears false at once).
    static void ShowVideo(std::function<void(bool watched)> then);
};

}  // namespace Core
