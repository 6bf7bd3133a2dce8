/*
 * Times how long an effect stays visible. Becoming active starts a named hide timer and the
 * particle loops; HideDelay swaps that timer for a new one, and Hide ends in the pool or in plain
 * deactivation.
 */
#include "assets/Effect.h"

#include <cmath>

#include "assets/ResManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

namespace {
constexpr const char* kHide = "Hide";
}

void Effect::Describe(nk::FieldList<Effect>& fields) {
    fields.Field("showTime", &Effect::showTime)
        .Field("stopLoop", &Effect::stopLoop)
        .Field("autoRecycle", &Effect::autoRecycle);
}

void Effect::OnEnable() {
    if (std::abs(showTime) > 1e-6f) Invoke(kHide, showTime, [this] { Hide(); });
    // A pooled effect may come back with looping switched off by an earlier HideDelay, so it is
    // switched on at each showing.
    if (stopLoop) SetLooping(true);
}

void Effect::OnDisable() {
    CancelInvoke(kHide);
}

void Effect::Hide() {
    if (autoRecycle && ResManager::Instance)
        ResManager::Instance->ReturnObject(&gameObject());
    else
        gameObject().SetActive(false);
}

void Effect::HideDelay(float time) {
    if (!gameObject().activeInHierarchy()) return;
    if (stopLoop) SetLooping(false);
    CancelInvoke(kHide);
    Invoke(kHide, time, [this] { Hide(); });
}

void Effect::SetLooping(bool looping) {
    particles_.clear();
    gameObject().GetComponentsInChildren(particles_, true);
    for (nk::ParticleSystem* particles : particles_) particles->looping = looping;
}

}  // namespace Core
