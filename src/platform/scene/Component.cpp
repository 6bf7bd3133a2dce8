/*
 * Forwards a component's requests to its owner object or, through it, to the scene and its
 * routines. Routines and delayed calls are started with the component itself as their key, so
 * StopAllRoutines, CancelInvoke and IsInvoking can name whose they mean. These calls need owner_,
 * which GameObject::Attach sets, so a component's constructor must not make them.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"

namespace nk {

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name();
}

void Component::SetEnabled(bool enabled) {
    // The scene makes the change because it is the one that calls OnEnable and OnDisable.
    owner_->scene().SetComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy() && !destroying_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return owner_->scene().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& routine) {
    owner_->scene().routines().Stop(routine.state());
}

void Component::StopAllRoutines() {
    owner_->scene().routines().StopAll(this);
}

// The interval of -1 marks a call that happens once.
void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    owner_->scene().routines().Invoke(this, std::move(name), delay, -1.f, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delay, float interval,
                                std::function<void()> call) {
    // A negative interval is raised to 0, so it cannot be mistaken for the -1 that Invoke passes.
    owner_->scene().routines().Invoke(this, std::move(name), delay, std::max(0.f, interval),
                                      std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    owner_->scene().routines().CancelInvoke(this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return owner_->scene().routines().IsInvoking(this, name);
}

}  // namespace nk
