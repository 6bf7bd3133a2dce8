#include "ui/panels/LoadingPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/audio/AudioManager.h"
#include "core/Schedules.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Core {

void LoadingPanel::Describe(nk::FieldList<LoadingPanel>& f) {
    DescribePanel(f);
    f.Field("slider", &LoadingPanel::slider).Field("txtLoading", &LoadingPanel::txtLoading);
}

void LoadingPanel::Init() {
    ShowProgress(0);
}

void LoadingPanel::OnOpen(const std::any&) {
    if (AudioManager::Instance) AudioManager::Instance->PlayeMusic(kMusic);
    timer = Schedules::AddTimer(0, [self = nk::Ref<LoadingPanel>(this)] {
                if (self) self->LoadingBar();
            })->SetLoop(-1, kBarInterval);
    InitLevel();
}

void LoadingPanel::OnCLose() {
    // A panel closed before its level loaded must not keep a second bar timer running when
    // it opens again.
    Schedules::CancelTimer(timer);
    ShowProgress(0);
}

void LoadingPanel::InitLevel() {
    // The level flow goes here: LevelModule.LoadLevel with the user's level and node (the
    // random ones when IsUseRandomLevel), whose status callback fills the bar, cancels the
    // timer, opens "MainPanel" and closes this panel one second later.
}

void LoadingPanel::LoadingBar() {
    const float current = slider ? slider->value() : 0.f;
    std::uniform_real_distribution<float> step(0.f, kBarStepMax);
    ShowProgress(std::min(1.f, current + step(random_)));
}

void LoadingPanel::ShowProgress(float value) {
    if (slider) slider->SetValue(value);
    const float shown = slider ? slider->value() : value;
    if (txtLoading)
        txtLoading->text = std::to_string(static_cast<int>(std::ceil(shown * 100))) + "%";
}

}  // namespace Core
