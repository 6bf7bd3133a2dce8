/*
 * Holds at most one effect for its object, moving from idle to loading to held. Play sends a
 * request through EffectManager and its callback stores the object; Stop and StopDelay both let go
 * of it.
 */
#include "assets/PlayEffect.h"

#include "assets/Effect.h"
#include "assets/EffectManager.h"
#include "core/LogUtil.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void PlayEffect::Describe(nk::FieldList<PlayEffect>& fields) {
    fields.Field("effectName", &PlayEffect::effectName)
        .Field("followParent", &PlayEffect::followParent);
}

void PlayEffect::Play(const std::string& name) {
    // Stored even if the call then returns early, so a later Play without a name uses the new one.
    if (!name.empty()) effectName = name;
    // Without a name nothing would ever arrive to end the loading state.
    if (effectObj_ || loading_ || effectName.empty()) return;
    if (!EffectManager::Instance) {
        LogUtil::LogError("PlayEffect: there is no EffectManager to play '" + effectName + "'");
        return;
    }
    // Set before the request: a pooled effect calls back inside Play, and setting it afterwards
    // would leave it true for good.
    loading_ = true;
    nk::Ref<PlayEffect> self(this);
    EffectManager::Instance->CreateEffect(effectName, nk::Vec3::Zero())
        ->SetParent(followParent ? &transform() : nullptr)
        .OnLoadComplete([self](nk::GameObject* effect) {
            if (!self) return;
            self->effectObj_ = nk::Ref<nk::GameObject>(effect);
            self->loading_ = false;
        })
        .Play();
}

void PlayEffect::Stop() {
    nk::GameObject* effect = effectObj_.get();
    if (!effect) return;
    effect->transform().SetParent(nullptr, true);
    if (EffectManager::Instance) EffectManager::Instance->ReturnEffect(effect);
    effectObj_ = nullptr;
}

void PlayEffect::StopDelay(float time) {
    nk::GameObject* effect = effectObj_.get();
    if (!effect) return;
    if (Effect* hiding = effect->GetComponent<Effect>()) hiding->HideDelay(time);
    // Let go now, so that a Stop before the delay ends cannot return the same object a second
    // time.
    effectObj_ = nullptr;
}

}  // namespace Core
