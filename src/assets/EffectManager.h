#pragma once
// Plays pooled effects from scene data: a request (EffectEntry) is filled with chained
// setters and played; it takes an idle effect object or loads the template, places it and
// goes back to the manager's pool of requests.
//
//   EffectManager::Instance->CreateEffect("eff_hurt_enemy", {0, 1, 0})
//       ->SetParent(&guard->transform()).SetScale(2).Play();

#include <memory>
#include <string>

#include "assets/CachePool.h"
#include "assets/EffectEntry.h"
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Core {

class EffectManager : public nk::Component {
public:
    using EffectEntry = ::Core::EffectEntry;

    static EffectManager* Instance;
    static inline const std::string kGlobalEffectRootName = "GlobalEffectRoort";

    // Where effects over the user interface go; the UI manager hands its canvas over here.
    nk::Ref<nk::GameObject> uiCanvas;

    std::shared_ptr<EffectEntry> CreateEffect(const std::string& effectName, nk::Vec3 pos);
    void ReturnEffect(nk::GameObject* effectObj);

    // Made on first use under uiCanvas; null while there is no canvas.
    nk::Transform* GlobalEffectRoot();
    size_t idleEntries() const { return cachePool.idleCount(); }

    void OnCreate() override;
    void OnDestroy() override;
    static void ResetForTests() { Instance = nullptr; }

private:
    friend EffectEntry;  // an entry goes back to the pool once its effect is placed
    CachePool<EffectEntry> cachePool{10};
    nk::Ref<nk::GameObject> globalEffectRoot;
};

}  // namespace Core
