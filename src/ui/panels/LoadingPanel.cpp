/*
 * Resumes the saved level and moves a bar along while that happens. OnOpen starts a repeating
 * timer for LoadingBar and then calls InitLevel, whose level reports end in OnLevelStatus. The
 * bar's own progress decides nothing: only the two load flags fill it, stop the timer, open the
 * HUD and schedule the close.
 */
#include "ui/panels/LoadingPanel.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "audio/AudioManager.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/level/LevelModule.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"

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
    // The callback holds a reference and tests it, since a tick can come when the panel is gone.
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
    LevelModule* level = Modules::Instance().LevelModule;
    UserModule* users = Modules::Instance().UserModule;
    if (!level || !users || !users->GetUser()) return;
    // Cleared before ResumeLevel, so flags left from an earlier opening can't finish this one at
    // its first report.
    mapLoaded_ = false;
    playerLoaded_ = false;
    // The saved position, with its saved health, which carries over into the first node.
    level->ResumeLevel([self = nk::Ref<LoadingPanel>(this)](LevelLoadStatus status) {
        if (self) self->OnLevelStatus(status);
    });
}

void LoadingPanel::OnLevelStatus(LevelLoadStatus status) {
    if (status == LevelLoadStatus::MapLoaded) mapLoaded_ = true;
    if (status == LevelLoadStatus::PlayerLoaded) playerLoaded_ = true;
    // The two reports may come in either order; the later one gets past this line.
    if (!mapLoaded_ || !playerLoaded_) return;
    ShowProgress(1);
    Schedules::CancelTimer(timer);
    if (!UIManager::Instance) return;
    // The HUD opens under the full bar, which leaves a second later.
    UIManager::Instance->OpenPanel("MainPanel");
    Schedules::AddTimer(kCloseDelay, [] {
        if (UIManager::Instance) UIManager::Instance->ClosePanel("LoadingPanel");
    });
}

void LoadingPanel::LoadingBar() {
    const float current = slider ? slider->value() : 0.f;
    std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
    // Adds at most 0.05 a tick, so 0.40 becomes 0.45 at the most, and stops at 1.
    ShowProgress(std::min(1.f, current + nk::UniformFloat(random, 0.f, kBarStepMax)));
}

void LoadingPanel::ShowProgress(float value) {
    if (slider) slider->SetValue(value);
    // Read back from the slider so that text and bar agree. Rounding up turns 0.361 into 37%.
    const float shown = slider ? slider->value() : value;
    if (txtLoading)
        txtLoading->text = std::to_string(static_cast<int>(std::ceil(shown * 100))) + "%";
}

}  // namespace Core
