#pragma once
// The settings card over a dimmed screen: switches that mute the music and the sounds and
// turn vibration off, and a button that goes round the languages; a tap on the dimmed
// background closes it. The audio manager keeps the switches in its settings file, the
// language choice keeps its own.

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Button;
class Toggle;
}  // namespace nk

namespace Core {

class SettingPanel : public BasePanel {
public:
    // On: music muted.
    nk::Ref<nk::Toggle> toggleMusic;
    // On: sounds muted (and the music too when the panel has no music switch).
    nk::Ref<nk::Toggle> toggleAudio;
    // On: vibration off.
    nk::Ref<nk::Toggle> toggleShake;
    // The dimmed background round the card.
    nk::Ref<nk::Button> btnBg;
    // Shows the current language in its own words; a tap switches to the next one.
    nk::Ref<nk::Button> btnLanguage;

    static void Describe(nk::FieldList<SettingPanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}

    void BtnBgClick();
    void ToggleAudioClick(bool isOn);
    void ToggleShakeClick(bool isOn);
    void ToggleMusicClick(bool isOn);
    void BtnLanguageClick();
};

}  // namespace Core
