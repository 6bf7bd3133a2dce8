/*
 * Carries a scene change from the request to the ready announcement. LoadScene records the target,
 * opens the loading panel, raises SceneLoadBefore, starts the load and sets a repeating timer. The
 * timer calls PreLoad until the registered functions report ready, and PreLoad then raises
 * SceneLoaded. The scene loader's own callback just writes a log line, so readiness rests on those
 * functions.
 */
#include "sceneflow/GameSceneManager.h"

#include "assets/ResManager.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Schedules.h"
#include "platform/scene/Scene.h"
#include "ui/framework/UIManager.h"

namespace Core {

GameSceneManager* GameSceneManager::INST = nullptr;

void GameSceneManager::OnCreate() {
    if (INST && INST != this) {
        gameObject().scene().Destroy(&gameObject());
        return;
    }
    INST = this;
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

void GameSceneManager::OnDestroy() {
    // A duplicate turned away in OnCreate is destroyed too, and must not clear the survivor's
    // pointer.
    if (INST == this) INST = nullptr;
}

void GameSceneManager::AddLoadFunc(const void* owner, LoadFunc func) {
    LoadFuncs.push_back({owner, std::move(func)});
}

void GameSceneManager::RemoveLoadFunc(const void* owner) {
    std::erase_if(LoadFuncs, [owner](const LoadEntry& e) { return e.owner == owner; });
}

void GameSceneManager::LoadScene(const std::string& sceneName, ::Core::SceneType type) {
    SceneType = type;
    SceneName = sceneName;
    if (UIManager::Instance)
        UIManager::Instance->OpenPanel(kLoadingPanel);
    else
        LogUtil::LogError("GameSceneManager: no UIManager to open " + kLoadingPanel + " with");
    // Comes before the timer is set, so LoginModule has its countdown back at 1 by the first poll.
    EventManager::Instance().Dispatch(EventType::SceneLoadBefore, type);
    if (ResManager::Instance)
        ResManager::Instance->LoadScene(
            sceneName, [self = nk::Ref<GameSceneManager>(this)](const nk::SceneInstance& scene) {
                if (self) self->OnLoadScene(scene);
            });
    else
        LogUtil::LogError("GameSceneManager: no ResManager to load " + sceneName + " with");
    // Each change's poll stops itself once the load functions say ready, so a change made
    // during another leaves no poll running.
    std::shared_ptr<Timer> preLoadTimer = Schedules::AddTimer(0, nullptr);
    preLoadTimer->SetLoop(-1, 0.1f);
    // The timer holds this function, so capturing the timer by shared_ptr would form a cycle that
    // keeps it alive.
    preLoadTimer->func = [self = nk::Ref<GameSceneManager>(this),
                          weak = std::weak_ptr<Timer>(preLoadTimer)] {
        // With the manager gone there is nothing left to poll, and the timer is cancelled.
        if (self && !self->PreLoad()) return;
        std::shared_ptr<Timer> own = weak.lock();
        Schedules::CancelTimer(own);
    };
}

bool GameSceneManager::PreLoad() {
    // Nothing registered has nothing to wait for.
    bool ready = true;
    // By index: a load function may register another.
    for (size_t i = 0; i < LoadFuncs.size(); ++i) ready = LoadFuncs[i].func();
    if (ready) EventManager::Instance().Dispatch(EventType::SceneLoaded, SceneType);
    return ready;
}

void GameSceneManager::OnLoadScene(const nk::SceneInstance&) {
    LogUtil::Log("--------------sceneLoaded");
}

}  // namespace Core
