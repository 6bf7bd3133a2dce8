#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

namespace nk {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() {
    // First added, first gone: a vector's own destruction order is the C++ library's choice
    // (front to back in one, back to front in another), and what a component gives back as
    // it goes (a voice, a pooled object) must come back in the same order on every platform.
    std::vector<std::unique_ptr<Component>> gone = std::move(components_);
    for (std::unique_ptr<Component>& component : gone) component.reset();
}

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
