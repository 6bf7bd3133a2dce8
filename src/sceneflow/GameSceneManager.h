#pragma once
// Switches between the login scene and the level scene: announces the change, loads the
// scene and polls the registered load functions until they report the new scene ready.
// One per process, kept across scene loads; a second one removes its own object.
//
//   GameSceneManager::INST->AddLoadFunc(this, [this] { return LoadResource(); });
//   GameSceneManager::INST->ChangeToLevel();

#include <functional>
#include <string>
#include <vector>

#include "core/SceneType.h"
#include "platform/scene/Component.h"

namespace nk {
struct SceneInstance;
}  // namespace nk

namespace Core {

class GameSceneManager : public nk::Component {
public:
    using LoadFunc = std::function<bool()>;

    static GameSceneManager* INST;
    static void ResetForTests() { INST = nullptr; }

    static inline const std::string kLoginScene = "LoginScene";
    static inline const std::string kGameScene = "GameScene";
    static inline const std::string kLoadingPanel = "LoadingPanel";

    std::string SceneName;
    ::Core::SceneType SceneType = ::Core::SceneType::Login;

    // Appended; `owner` is what removes it again.
    void AddLoadFunc(const void* owner, LoadFunc func);
    void RemoveLoadFunc(const void* owner);

    void LoadScene(const std::string& sceneName, ::Core::SceneType type);
    // One poll: every load function in order, the last one's answer counts. On true,
    // raises SceneLoaded (the poll timer that called it then stops).
    bool PreLoad();
    void OnLoadScene(const nk::SceneInstance& scene);
    void ChangeToLogin() { LoadScene(kLoginScene, ::Core::SceneType::Login); }
    void ChangeToLevel() { LoadScene(kGameScene, ::Core::SceneType::Level); }

    void OnCreate() override;
    void OnDestroy() override;

private:
    struct LoadEntry {
        const void* owner;
        LoadFunc func;
    };
    std::vector<LoadEntry> LoadFuncs;
};

}  // namespace Core
