/*
 * Hands out pooled effect requests and owns the root that effects over the interface hang from.
 * The first manager created becomes Instance and survives scene changes; finished effect objects
 * go to ResManager's pool, while requests return to this manager's own.
 */
#include "assets/EffectManager.h"

#include "assets/ResManager.h"
#include "platform/scene/Scene.h"

namespace Core {

EffectManager* EffectManager::Instance = nullptr;

void EffectManager::OnCreate() {
    if (Instance) return;
    Instance = this;
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

void EffectManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::shared_ptr<EffectEntry> EffectManager::CreateEffect(const std::string& effectName,
                                                         nk::Vec3 pos) {
    // Name and position are set here; the other fields hold their defaults, from construction or
    // from OnRecyclele.
    std::shared_ptr<EffectEntry> entry = cachePool.Get();
    entry->effectName = effectName;
    entry->pos = pos;
    return entry;
}

void EffectManager::ReturnEffect(nk::GameObject* effectObj) {
    if (ResManager::Instance) ResManager::Instance->ReturnObject(effectObj);
}

nk::Transform* EffectManager::GlobalEffectRoot() {
    // The reference turns null if the root is destroyed, and the next call then builds a new one.
    if (!globalEffectRoot) {
        if (!uiCanvas) return nullptr;
        nk::GameObject* root =
            gameObject().scene().CreateObject(kGlobalEffectRootName, &uiCanvas->transform());
        root->transform().SetLocalPosition(nk::Vec3::Zero());
        root->transform().SetLocalRotation(nk::Quat());
        globalEffectRoot = nk::Ref<nk::GameObject>(root);
    }
    return &globalEffectRoot->transform();
}

}  // namespace Core
