/*
 * Hosts a pooled behaviour on a scene object. OnCreate fetches a clone that this component owns,
 * and the later lifecycle calls pass to it, so the clone must be obtained before them.
 */
#include "ui/framework/BaseMonoBehavior.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/framework/MonoPool.h"

namespace Core {

void BaseMonoBehavior::Describe(nk::FieldList<BaseMonoBehavior>& f) {
    f.Field("behaiorName", &BaseMonoBehavior::behaiorName);
}

void BaseMonoBehavior::OnCreate() {
    const std::string& key = behaiorName.empty() ? gameObject().name() : behaiorName;
    iMonoBehavior = MonoPool::Instance().GetMono(key);
    // An unknown key leaves the pointer null. MonoPool has logged it by then, and the component
    // stays in place, doing nothing.
    if (iMonoBehavior) iMonoBehavior->OnCreate(gameObject());
}

void BaseMonoBehavior::Start() {
    if (iMonoBehavior) iMonoBehavior->OnStart(gameObject());
}

void BaseMonoBehavior::Update() {
    if (iMonoBehavior) iMonoBehavior->OnTick(gameObject());
}

void BaseMonoBehavior::OnEnable() {
    if (iMonoBehavior) iMonoBehavior->OnActivate(gameObject());
}

void BaseMonoBehavior::OnDisable() {
    if (iMonoBehavior) iMonoBehavior->OnDeactivate(gameObject());
}

void BaseMonoBehavior::OnDestroy() {
    if (iMonoBehavior) iMonoBehavior->OnTeardown(gameObject());
}

}  // namespace Core
