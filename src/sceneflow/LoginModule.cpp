/*
 * Shows the login panel at start-up and after a load of the login scene, and holds scene changes
 * open with a countdown. Init registers the listeners and the load function. SceneLoadBefore then
 * sets the countdown, and the manager's polls run it down.
 */
#include "sceneflow/LoginModule.h"

#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "sceneflow/GameSceneManager.h"
#include "ui/framework/UIManager.h"

namespace Core {

void LoginModule::Init() {
    OpenLoginPanel();
    EventManager& events = EventManager::Instance();
    events.AddListener(EventType::SceneLoadBefore,
                       Listener::Of(this, &LoginModule::OnSceneLoadBefore));
    events.AddListener(EventType::SceneLoaded, Listener::Of(this, &LoginModule::OnSceneLoaded));
    if (GameSceneManager::INST)
        GameSceneManager::INST->AddLoadFunc(this, [this] { return LoadResource(); });
    else
        LogUtil::LogError("LoginModule: there is no GameSceneManager to load scenes with");
}

void LoginModule::OnSceneLoadBefore(const std::any&) {
    LoadTime = 1;
}

void LoginModule::OnSceneLoaded(const std::any& payload) {
    // The pointer form of any_cast gives null for a payload of another type, so such an event is
    // ignored.
    const auto* type = std::any_cast<SceneType>(&payload);
    if (!type || *type != SceneType::Login) return;
    OpenLoginPanel();
}

void LoginModule::OpenLoginPanel() {
    if (UIManager::Instance)
        UIManager::Instance->OpenPanel(kLoginPanel);
    else
        LogUtil::LogError("LoginModule: there is no UIManager to open " + kLoginPanel + " with");
}

bool LoginModule::LoadResource() {
    // Starting from 1, the polls see 0.9, 0.8 and so on, about ten in all.
    LoadTime -= 0.1f;
    LogUtil::Log("---------test loading" + ToText(LoadTime));
    return LoadTime <= 0;
}

}  // namespace Core
