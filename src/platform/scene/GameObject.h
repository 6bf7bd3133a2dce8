/*
 * Holds an object's state and finds its components by type. AddComponent builds a component and
 * gives it to Attach, which stores it and tells the scene; the lookups then search that list with
 * dynamic_cast, so asking for a base class finds derived components too. Searches in children and
 * parents follow the links of the transforms. Component.h is included between the class and the
 * template bodies, because the bodies need the full Component type while Component.h needs the
 * full GameObject for its own templates.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components.
// Objects are owned by their scene; create them with Scene::CreateObject.
//
//   nk::GameObject* gun = scene.CreateObject("Gun", &guard->transform());  // a child
//   Patrol* patrol = guard->AddComponent<Patrol>();  // GetComponent<Patrol>() finds it again
//   nk::Ref<nk::GameObject> held(guard);  // reads as null once the guard is destroyed

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace nk {

class Component;
class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // True from Destroy() until the end of the frame that removes the object.
    bool destroying() const { return destroying_; }

    // The object owns the new component; the returned pointer is for use only and must not be
    // deleted.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    void Attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class Scene;
    friend class Component;
    // A reference, so the scene has to outlive the object.
    Scene& scene_;
    // Held by value and built with a reference to this object, so it lives exactly as long as the
    // object does.
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // The object's own flag combined with its ancestors'. SetActive leaves it to the scene to
    // update, so it can be false while activeSelf_ is true.
    bool activeInHierarchy_ = false;
    // While this is set, SetActive changes activeSelf_ without telling the scene.
    bool building_ = false;  // being filled from a template: no hooks yet
    bool destroying_ = false;
    bool persistent_ = false;
    size_t storageSlot_ = 0;
    // Kept in the order of attaching, which decides the match GetComponent returns. Growing the
    // vector moves the pointers, so the components keep their addresses.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace nk

#include "platform/scene/Component.h"

namespace nk {

// Returns the first match and skips components being destroyed, so a replacement attached in the
// meantime is found instead of the old one.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Appends to `out` without clearing it, so results of several searches can be gathered in one
// list.
template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

// Tries this object first, then each child's whole branch before the next child: with children A
// and B, and A1 under A, the order is this, A, A1, B.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole branch, not just for itself.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Same order and same rule for inactive branches as GetComponentInChildren, but it collects every
// match, parents before their children.
template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

// Starts at this object, so its own component wins over a parent's. Active flags are not looked
// at.
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace nk
