/*
 * Switches an object on or off and takes in new components, reporting both to the scene, which
 * runs the hooks.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

namespace nk {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the change, so the scene can compare the old state with the new one.
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    if (!building_) scene_.OnActiveMaybeChanged(*this, was);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // The owner is set before the scene hears of the component, whose calls go through it. `c`
    // stays valid because the move passes on the pointer, not the object.
    components_.push_back(std::move(component));
    scene_.OnComponentAttached(c);
}

}  // namespace nk
