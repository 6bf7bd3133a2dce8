#pragma once
// The settings card over a dimmed screen: one switch mutes sound and music together, the
// other turns vibration off; a tap on the dimmed background closes it. The audio manager
// keeps both choices in its settings file.

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Button;
class Toggle;
}  // namespace nk

namespace Core {

class SettingPanel : public BasePanel {
public:
    // On: sound and music muted.
    nk::Ref<nk::Toggle> toggleAudio;
    // On: vibration off.
    nk::Ref<nk::Toggle> toggleShake;
    // The dimmed background round the card.
    nk::Ref<nk::Button> btnBg;

    static void Describe(nk::FieldList<SettingPanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}

    void BtnBgClick();
    void ToggleAudioClick(bool isOn);
    void ToggleShakeClick(bool isOn);
};

}  // namespace Core
