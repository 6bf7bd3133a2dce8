#pragma once
// Owns the player character: spawns it from the selected skin's template on the map's
// start point (or where it stood), hands it to the camera, and holds the joystick's move
// direction. Answers the skin economy's questions: the next price, the locked skins.

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "core/IModule.h"
#include "platform/math/Vec.h"
#include "platform/scene/Object.h"

namespace nk {
class GameObject;
}  // namespace nk

namespace Core {

class PlayerController;
struct ConfigSkinBean;

class RoleModule final : public IModule {
public:
    nk::Ref<nk::GameObject> currentPlayer;
    nk::Ref<PlayerController> controller;
    nk::Vec3 currentPlayerDir;

    // A profile wearing a skin without a ConfigSkin row would never get a player: it wears
    // the first row instead.
    void Init() override;
    ModuleKey GetModuleKey() const override { return ModuleKey::Player; }
    void HandleModuleEvent(ModuleEvent, const std::vector<std::any>&) override {}
    std::any HandleModuleValueEvent(ModuleEvent, const std::vector<std::any>&) override {
        return {};
    }
    void Save() override {}

    // The old character goes back to the pool before the new one is asked for, so at most
    // one is live; an idle pooled character completes the spawn inside this call.
    void InitPlayer(bool isRestoreHealth, bool isResetPos,
                    std::function<void(nk::GameObject*)> callBack = nullptr);
    void SetPlayerMoveDir(nk::Vec3 dir) { currentPlayerDir = dir; }
    nk::Vec3 GetPlayerMoveDir() const { return currentPlayerDir; }
    nk::GameObject* GetPlayer() const;
    PlayerController* GetPlayerController() const;
    std::shared_ptr<const ConfigSkinBean> GetPlayerSkinConfig() const;
    bool IsAllSkinUnlock() const;
    // -1 once every skin is owned.
    int GetSkinPrice() const;
    std::shared_ptr<const ConfigSkinBean> UnlockSkin();
    std::shared_ptr<const ConfigSkinBean> GetRandomLockSkin();
};

}  // namespace Core
