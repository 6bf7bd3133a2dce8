#include "ui/panels/GamePause.h"

#include "core/LogUtil.h"
#include "core/SingleInstance.h"
#include "platform/engine/Engine.h"
#include "platform/templates/ComponentRegistry.h"
#include "ui/framework/UIManager.h"

namespace Core {

GamePause* GamePause::Instance = nullptr;

void GamePause::Describe(nk::FieldList<GamePause>&) {}

void GamePause::OnCreate() {
    registered_ = ClaimSingleInstance(this, Instance);
}

void GamePause::OnDestroy() {
    if (!registered_ || Instance != this) return;
    Instance = nullptr;
    // Nobody would be left to end the pause.
    if (nk::Engine::HasInstance()) nk::Engine::Instance().clock().SetPaused(false);
}

bool GamePause::IsPaused() const {
    return nk::Engine::Instance().clock().paused();
}

void GamePause::Pause() {
    if (IsPaused()) return;
    nk::Engine::Instance().clock().SetPaused(true);
    LogUtil::Log("GamePause: paused");
    if (UIManager::Instance) UIManager::Instance->OpenPanel(kPanel);
}

void GamePause::Resume() {
    if (!IsPaused()) return;
    nk::Engine::Instance().clock().SetPaused(false);
    LogUtil::Log("GamePause: resumed");
    // Closed by itself rather than through the UI manager: a resume is no reason to open a
    // panel queued for the next close.
    BasePanel* panel = UIManager::Instance ? UIManager::Instance->FindPanel(kPanel) : nullptr;
    if (panel && panel->IsOpen()) panel->ClosePanel();
}

void GamePause::Update() {
    const nk::Input& input = nk::Engine::Instance().input();
    if (!input.keyPressed(nk::Key::Space) && !input.keyPressed(nk::Key::P)) return;
    if (IsPaused())
        Resume();
    else
        Pause();
}

void GamePause::OnApplicationFocus(bool focused) {
    if (!focused) Pause();
}

void GamePause::OnApplicationPause(bool paused) {
    if (paused) Pause();
}

}  // namespace Core
