/*
 * Connects the switches of the settings card to the audio manager and the language button to the
 * language choice. Init attaches the callbacks, OnOpen copies the saved state into the switches
 * without firing them, and from then on each tap writes straight through. The card can come
 * without a music switch, and then the sound switch stands for both.
 */
#include "ui/panels/SettingPanel.h"

#include "audio/AudioManager.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "ui/framework/UIManager.h"
#include "ui/localisation/LanUtil.h"
#include "ui/localisation/LanguageChoice.h"

namespace Core {

void SettingPanel::Describe(nk::FieldList<SettingPanel>& f) {
    DescribePanel(f);
    f.Field("toggleAudio", &SettingPanel::toggleAudio)
        .Field("toggleShake", &SettingPanel::toggleShake)
        .Field("btnBg", &SettingPanel::btnBg)
        .Field("toggleMusic", &SettingPanel::toggleMusic)
        .Field("btnLanguage", &SettingPanel::btnLanguage);
}

// Each control is optional, and a template without one just loses that function. The callbacks
// hold a Ref and test it before the call, so a click does not reach a panel that is gone.
void SettingPanel::Init() {
    if (btnBg)
        btnBg->onClick.AddListener([self = nk::Ref<SettingPanel>(this)] {
            if (self) self->BtnBgClick();
        });
    if (toggleAudio)
        toggleAudio->onValueChanged.AddListener([self = nk::Ref<SettingPanel>(this)](bool isOn) {
            if (self) self->ToggleAudioClick(isOn);
        });
    if (toggleMusic)
        toggleMusic->onValueChanged.AddListener([self = nk::Ref<SettingPanel>(this)](bool isOn) {
            if (self) self->ToggleMusicClick(isOn);
        });
    if (btnLanguage)
        btnLanguage->onClick.AddListener([self = nk::Ref<SettingPanel>(this)] {
            if (self) self->BtnLanguageClick();
        });
    if (toggleShake)
        toggleShake->onValueChanged.AddListener([self = nk::Ref<SettingPanel>(this)](bool isOn) {
            if (self) self->ToggleShakeClick(isOn);
        });
}

void SettingPanel::OnOpen(const std::any&) {
    AudioManager* audio = AudioManager::Instance;
    if (!audio) return;
    // Showing the saved state is not a change: it must not write the settings file again.
    if (toggleMusic) toggleMusic->SetIsOn(audio->MusicMute(), false);
    // Without a music switch this one shows the music's state, which ToggleAudioClick keeps equal
    // to the sounds'.
    if (toggleAudio)
        toggleAudio->SetIsOn(toggleMusic ? audio->SoundMute() : audio->MusicMute(), false);
    // The switch means "vibration off" while the manager stores "vibration on", so the value is
    // inverted here and again in ToggleShakeClick: a stored true shows as off.
    if (toggleShake) toggleShake->SetIsOn(!audio->Shake(), false);
}

void SettingPanel::BtnBgClick() {
    if (UIManager::Instance) UIManager::Instance->ClosePanel("SettingPanel");
}

void SettingPanel::ToggleAudioClick(bool isOn) {
    AudioManager* audio = AudioManager::Instance;
    if (!audio) return;
    // With a music switch only the sounds change, and the file has to be saved explicitly. Without
    // one, isOn = true mutes the sounds here and the music below.
    audio->SoundMute(isOn);
    if (toggleMusic) {
        audio->SaveSettings();
        return;
    }
    // Last: writing the music switch saves the file.
    audio->MusicMute(isOn);
}

void SettingPanel::ToggleMusicClick(bool isOn) {
    if (AudioManager::Instance) AudioManager::Instance->MusicMute(isOn);
}

void SettingPanel::BtnLanguageClick() {
    // The next language is worked out from the one in use, then saved, then applied.
    const LanguageType next = LanguageChoice::Next(LanUtil::LanType());
    LanguageChoice::Save(next);
    LanguageChoice::Apply(next);
}

void SettingPanel::ToggleShakeClick(bool isOn) {
    if (AudioManager::Instance) AudioManager::Instance->Shake(!isOn);
}

}  // namespace Core
