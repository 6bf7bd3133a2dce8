/*
 * Spawns and replaces the player character and answers what the profile's skins allow. Init
 * settles on a skin that has a row, and InitPlayer then uses that row's template. The new
 * character arrives through a callback, which places it, wakes its components and only then stores
 * it in currentPlayer and controller. Between the return of the old character and that callback
 * both references are empty, so callers of the getters must accept null. The skin methods compare
 * the profile's unlocked ids with the skin table.
 */
#include "gameplay/level/RoleModule.h"

#include <algorithm>
#include <random>

#include "assets/ResManager.h"
#include "config/ConfigSkin.h"
#include "config/DataManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/player/PlayerController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "progress/PatchRegistry.h"
#include "progress/UserModule.h"

namespace Core {

namespace {
User& CurUser() {
    return *Modules::Instance().UserModule->GetUser();
}
std::shared_ptr<ConfigSkinContainer> Skins() {
    return DataManager::Instance().GetContainer<ConfigSkinContainer>();
}
}  // namespace

void RoleModule::Init() {
    User* user =
        Modules::Instance().UserModule ? Modules::Instance().UserModule->GetUser() : nullptr;
    std::shared_ptr<ConfigSkinContainer> skins = Skins();
    // The empty check must come before front() below, which needs at least one row. A profile
    // whose skin has a row is left as it is.
    if (!user || !skins || skins->GetList().empty() || skins->GetDataBean(user->skin)) return;
    const int first = skins->GetList().front()->id;
    LogUtil::LogWarning("profile: skin " + std::to_string(user->skin) +
                        " has no ConfigSkin row; wearing skin " + std::to_string(first));
    user->skin = first;
}

void RoleModule::InitPlayer(bool isRestoreHealth, bool isResetPos,
                            std::function<void(nk::GameObject*)> callBack) {
    std::shared_ptr<const ConfigSkinBean> skin = GetPlayerSkinConfig();
    if (!skin || !ResManager::Instance) return;
    bool keepPosition = false;
    nk::Vec3 kept;
    // The position is read before the object goes back to the pool, and travels into the callback
    // by value, since the old object may be reused by then.
    if (nk::GameObject* old = currentPlayer.get()) {
        if (!isResetPos) {
            keepPosition = true;
            kept = old->transform().position();
        }
        ResManager::Instance->ReturnObject(old);
        currentPlayer = {};
        controller = {};
    }
    // The flags and the kept position are captured by value because the callback may run after
    // this call has returned.
    ResManager::Instance->InstantiateTemplateAsync(
        skin->perfab,
        [this, isRestoreHealth, keepPosition, kept, callBack](nk::GameObject* player) {
            if (!player) return;
            EventManager::Instance().Dispatch(EventType::ChangeCameraTarget,
                                              nk::Ref<nk::GameObject>(player));
            PlayerController* pc = player->GetComponent<PlayerController>();
            // Read now: the map current at arrival is the one the player stands on.
            const nk::Vec3 target =
                keepPosition ? kept : Modules::Instance().LevelModule->GetStartPoint();
            if (pc) {
                pc->SetEnabled(true);
                pc->Init(target);
                // Init refills health only when it is zero or less, so a wounded player keeps its
                // wounds unless a full restore is asked for here.
                if (isRestoreHealth) pc->RestoreHealth();
            } else {
                player->transform().SetPosition(target);
            }
            if (auto* mover = player->GetComponent<nk::CharacterMover>()) mover->SetEnabled(true);
            const int defaultLayer = nk::LayerMask::NameToLayer("Default");
            // Reaches the direct children only; deeper descendants and the root keep their layers.
            for (nk::Transform* child : player->transform().children())
                child->gameObject().SetLayer(defaultLayer);
            currentPlayer = nk::Ref<nk::GameObject>(player);
            controller = nk::Ref<PlayerController>(pc);
            if (callBack) callBack(player);
        });
}

nk::GameObject* RoleModule::GetPlayer() const {
    return currentPlayer.get();
}

PlayerController* RoleModule::GetPlayerController() const {
    return controller.get();
}

std::shared_ptr<const ConfigSkinBean> RoleModule::GetPlayerSkinConfig() const {
    return Skins()->GetDataBean(CurUser().skin);
}

// Compares counts, not ids, so it relies on unlockSkins holding no duplicates. UnlockSkin keeps to
// that by drawing from the locked rows.
bool RoleModule::IsAllSkinUnlock() const {
    return CurUser().unlockSkins.size() >= Skins()->GetList().size();
}

int RoleModule::GetSkinPrice() const {
    const int all = static_cast<int>(Skins()->GetList().size());
    // The lambda is the built-in formula, handed to the registry together with the number of owned
    // skins. One owned skin gives the base price, and three give the base plus twice the upper
    // price.
    return PatchRegistry::Instance().Call(
        PatchOps::SkinPrice,
        [all](int owned) {
            if (owned >= all) return -1;
            return Global::Instance->skin_base_price +
                   Global::Instance->skin_upper_price * (owned - 1);
        },
        static_cast<int>(CurUser().unlockSkins.size()));
}

std::shared_ptr<const ConfigSkinBean> RoleModule::GetRandomLockSkin() {
    const std::vector<int>& owned = CurUser().unlockSkins;
    std::vector<std::shared_ptr<const ConfigSkinBean>> locked;
    for (const auto& row : Skins()->GetList())
        if (std::find(owned.begin(), owned.end(), row->id) == owned.end()) locked.push_back(row);
    // The draw below needs at least one candidate, so a full collection ends here with null.
    if (locked.empty()) return nullptr;
    std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
    return locked[nk::UniformIndex(random, locked.size())];
}

// Changes the unlocked list only: it takes no payment and does not put the new skin on. Null means
// that nothing was left to unlock.
std::shared_ptr<const ConfigSkinBean> RoleModule::UnlockSkin() {
    std::shared_ptr<const ConfigSkinBean> row = GetRandomLockSkin();
    if (row) CurUser().unlockSkins.push_back(row->id);
    return row;
}

}  // namespace Core
