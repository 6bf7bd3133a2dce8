/*
 * Carries one effect request from its setters to a placed object. Play takes an idle object from
 * the pool or loads the template, and both paths meet in Placed, which positions the object, runs
 * the callback and returns the entry to the manager's pool. The entry must be owned by a
 * shared_ptr, because a pending load holds it through shared_from_this.
 */
#include "assets/EffectEntry.h"

#include <cmath>

#include "assets/EffectManager.h"
#include "assets/ResManager.h"
#include "core/LogUtil.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/templates/TemplateLibrary.h"

namespace Core {

EffectEntry& EffectEntry::SetParent(nk::Transform* parent) {
    parent_ = nk::Ref<nk::GameObject>(parent ? &parent->gameObject() : nullptr);
    // Tells "no parent wanted" from "the parent has since been destroyed", as parent_ is null in
    // both cases.
    hasParent_ = parent != nullptr;
    return *this;
}

EffectEntry& EffectEntry::SetScale(float value) {
    scale = value;
    return *this;
}

EffectEntry& EffectEntry::SetRotate(nk::Quat value) {
    rotation = value;
    return *this;
}

EffectEntry& EffectEntry::SetDirection(nk::Vec3 direction) {
    dir = direction;
    return *this;
}

EffectEntry& EffectEntry::OnLoadComplete(std::function<void(nk::GameObject*)> value) {
    callBack = std::move(value);
    return *this;
}

nk::Transform* EffectEntry::parent() const {
    return parent_ ? &parent_->transform() : nullptr;
}

void EffectEntry::Play() {
    if (effectName.empty()) return;
    ResManager* res = ResManager::Instance;
    if (!res) {
        LogUtil::LogError("EffectEntry.Play: there is no ResManager to take effects from");
        return;
    }
    // With an idle object everything happens at once: the callback has run before Play returns.
    if (nk::GameObject* pooled = res->GetObject(effectName)) {
        Placed(*pooled);
        return;
    }
    // In a chained call the caller's pointer is gone when the statement ends, so the load callback
    // keeps the entry alive.
    std::shared_ptr<EffectEntry> self = shared_from_this();
    res->LoadTemplateAsync<nk::Template>(
        effectName, [self](std::shared_ptr<const nk::Template> source) {
            nk::GameObject* effect =
                nk::Engine::Instance().Use<nk::AssetSystem>().Instantiate(source, nullptr);
            if (effect) self->Placed(*effect);
        });
}

void EffectEntry::PlayGlobalEffect() {
    EffectManager* manager = EffectManager::Instance;
    nk::Transform* root = manager ? manager->GlobalEffectRoot() : nullptr;
    if (!root) {
        LogUtil::LogError("EffectEntry.PlayGlobalEffect: no UI canvas to show '" + effectName +
                          "' over");
        return;
    }
    root->SetAsLastSibling();
    // Replaces any parent set earlier, so the position counts from the global root.
    SetParent(root);
    Play();
}

void EffectEntry::Placed(nk::GameObject& effect) {
    if (hasParent_ && (!parent_ || parent_->destroying())) {
        if (ResManager::Instance) ResManager::Instance->ReturnObject(&effect);
    } else {
        Place(effect);
        // Runs before the entry is pooled, so an effect created inside the callback gets a
        // different entry.
        if (callBack) callBack(&effect);
    }
    // The pool resets this entry; keep it alive until the end of this call.
    std::shared_ptr<EffectEntry> self = shared_from_this();
    if (EffectManager::Instance) EffectManager::Instance->cachePool.ReturnObj(self);
}

void EffectEntry::Place(nk::GameObject& effect) {
    nk::Transform& t = effect.transform();
    t.SetParent(parent(), true);
    if (std::abs(scale - 1) > 1e-6f) t.SetLocalScale({scale, scale, scale});
    // Set after the parent, because the position is relative to it.
    t.SetLocalPosition(pos);
    if (dir.SqrLength() > 1e-12f) {
        // Turn the local X axis onto `dir` by the shortest rotation.
        nk::Vec3 axis = nk::Vec3::Cross(nk::Vec3::Right(), dir);
        float angle = nk::Vec3::Angle(nk::Vec3::Right(), dir);
        // The cross product vanishes when dir lies along X. For (-1, 0, 0) the angle is 180 and Up
        // serves as the axis of the half turn; for (1, 0, 0) the angle is 0 and any axis will do.
        // By contrast, (0, 1, 0) gives axis (0, 0, 1) and 90 degrees.
        if (axis.SqrLength() < 1e-12f) axis = nk::Vec3::Up();
        t.SetRotation(nk::Quat::AngleAxis(angle, axis.Normalized()));
    }
}

// Dropping callBack also frees whatever it captured. The name stays, as CreateEffect overwrites
// it.
void EffectEntry::OnRecyclele() {
    pos = nk::Vec3::Zero();
    scale = 1;
    parent_ = nk::Ref<nk::GameObject>();
    hasParent_ = false;
    dir = nk::Vec3::Zero();
    rotation = nk::Quat();
    callBack = nullptr;
}

}  // namespace Core
