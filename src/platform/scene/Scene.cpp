/*
 * Stores the object tree, decides when component hooks run, and frees what was destroyed.
 * Finishing a build or changing a parent leads to Propagate, which recomputes activity down the
 * tree and calls the create, enable and disable hooks that follow from it; a component attached to
 * an active object gets its hooks at once. Frame work walks ticks_, where a destroyed component
 * leaves a null until FlushDestroyed compacts the list. Destroy queues weak references, and the
 * flush runs the destroy hooks over a whole subtree before freeing its objects.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

namespace nk {
Scene::~Scene() {
    // Tear down root by root with hooks, as a scene unload would.
    while (!roots_.empty()) DestroyImmediate(&roots_.back()->gameObject());
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    // Lets Release take the object out of objects_ without searching for it.
    raw->storageSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    raw->transform_.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&raw->transform_);
    raw->activeInHierarchy_ = !parent || parent->gameObject().activeInHierarchy_;
    // A child of an object under construction joins the build and stays inactive until
    // FinishBuild.
    raw->building_ = parent && parent->gameObject().building_;
    if (raw->building_) raw->activeInHierarchy_ = false;
    return raw;
}

GameObject* Scene::CreateObjectForBuild(std::string name, Transform* parent) {
    GameObject* object = CreateObject(std::move(name), parent);
    object->building_ = true;
    object->activeInHierarchy_ = false;
    return object;
}

void Scene::FinishBuild(GameObject& root) {
    auto clear = [](auto& self, GameObject& o) -> void {
        o.building_ = false;
        for (Transform* c : o.transform_.children_) self(self, c->gameObject());
    };
    // The whole subtree is cleared first, since Propagate treats an object still marked as
    // building as inactive and would hold back its hooks.
    clear(clear, root);
    Transform* parent = root.transform_.parent_;
    Propagate(root, !parent || parent->gameObject().activeInHierarchy_);
}

// With a path, roots sharing the first name are tried in turn until one leads to an active object.
// A plain name is matched in storage order, which Release changes when it fills a gap with the
// last object, so among duplicates the oldest need not win.
GameObject* Scene::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (Transform* r : roots_)
            if (r->gameObject().name() == rootName) {
                Transform* t = r->Find(nameOrPath.substr(slash + 1));
                if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
            }
        return nullptr;
    }
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

void Scene::OnComponentAttached(Component& c) {
    c.tickSlot_ = ticks_.size();
    ticks_.push_back(&c);
    GameObject& o = *c.owner_;
    if (o.activeInHierarchy_ && !o.building_) {
        c.created_ = true;
        c.OnCreate();
        // OnCreate may have disabled the component or deactivated its object, so both are read
        // again.
        if (c.enabled_ && o.activeInHierarchy_ && !c.destroying_) Enable(c);
    }
}

void Scene::Enable(Component& c) {
    // Set before the hook runs, so a component that disables itself in OnEnable still gets its
    // OnDisable.
    c.enableCalled_ = true;
    c.OnEnable();
}

void Scene::Disable(Component& c) {
    c.enableCalled_ = false;
    c.OnDisable();
}

void Scene::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // On an inactive object the flag is just stored; Propagate reads it when the object becomes
    // active.
    if (!c.owner_->activeInHierarchy_ || !c.created_ || c.destroying_) return;
    if (enabled && !c.enableCalled_) Enable(c);
    if (!enabled && c.enableCalled_) Disable(c);
}

void Scene::OnActiveMaybeChanged(GameObject& object, bool wasActive) {
    Transform* parent = object.transform_.parent_;
    bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
    // If the object's effective state stays the same, nothing below it changes either, and the
    // walk is skipped.
    if (wasActive != (parentActive && object.activeSelf_)) Propagate(object, parentActive);
}

void Scene::Propagate(GameObject& o, bool parentActive) {
    bool active = parentActive && o.activeSelf_ && !o.building_;
    if (active != o.activeInHierarchy_) {
        o.activeInHierarchy_ = active;
        // Hooks may add or remove components: walk by index over what was there.
        size_t count = o.components_.size();
        // Components added by a hook lie past count and are skipped, as OnComponentAttached deals
        // with them.
        for (size_t i = 0; i < count && i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.destroying_) continue;
            if (active) {
                if (!c.created_) {
                    c.created_ = true;
                    c.OnCreate();
                }
                if (c.enabled_ && !c.enableCalled_ && o.activeInHierarchy_) Enable(c);
            } else {
                if (c.enableCalled_) Disable(c);
                // Deactivating the object ends its components' routines for good, while delayed
                // calls stay queued. Disabling a single component does neither.
                routines_.StopAll(&c);
            }
        }
    }
    // Hooks may reparent or destroy children: walk a copy, kept on one stack shared by the
    // nested calls (read by index, as a nested call may grow it) so a switch allocates nothing.
    const size_t base = propagateStack_.size();
    propagateStack_.insert(propagateStack_.end(), o.transform_.children_.begin(),
                           o.transform_.children_.end());
    const size_t end = propagateStack_.size();
    // A hook may destroy this very object; the weak reference then ends the loop before its
    // members are read again.
    Ref<GameObject> self(&o);
    for (size_t i = base; i < end && self; ++i) {
        Transform* child = propagateStack_[i];
        // A child that a hook moved to another parent is passed over, since SetParent has already
        // updated its activity there.
        if (child->parent_ == &o.transform_) Propagate(child->gameObject(), o.activeInHierarchy_);
    }
    propagateStack_.resize(base);
}

template <class F>
void Scene::ForEachTickable(F&& f) {
    // The count is fixed up front, so components attached during a pass wait for a later one.
    // Access is by index because attaching may reallocate the list.
    size_t count = ticks_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ticks_[i];
        if (c && c->enableCalled_ && !c->destroying_) f(*c);
    }
}

void Scene::RunTicks() {
    ForEachTickable([](Component& c) {
        if (!c.started_) {
            c.started_ = true;
            c.Start();
        }
    });
    // A second pass, so that the Start calls of this frame come before the first Update. A
    // component enabled after its turn in the first pass is not started yet; it is skipped here
    // and gets Start in a later frame.
    ForEachTickable([](Component& c) {
        if (c.started_ && c.enableCalled_) c.Update();
    });
}

void Scene::RunLateTicks() {
    ForEachTickable([](Component& c) {
        if (c.started_) c.LateUpdate();
    });
}

void Scene::BroadcastPause(bool paused) {
    ForEachTickable([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastFocus(bool focused) {
    ForEachTickable([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Scene::BroadcastQuit() {
    ForEachTickable([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    // Marked at once, so a second Destroy does nothing and Find by name passes it over, though its
    // components keep ticking until the flush.
    object->destroying_ = true;
    pendingObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    // Not marked here: EndComponent skips OnDestroy for a component already marked. Queuing it
    // twice does no harm, as the second reference reads null once the first has been handled.
    pendingComponents_.emplace_back(component);
}

void Scene::CallDestroyHooks(GameObject& o) {
    o.destroying_ = true;
    // The object goes out as a whole: every component is disabled before any is destroyed.
    for (size_t i = 0; i < o.components_.size(); ++i)
        if (o.components_[i]->enableCalled_) Disable(*o.components_[i]);
    // Cleared before the destroy hooks, so a component that one of them attaches gets no OnCreate.
    o.activeInHierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) EndComponent(*o.components_[i]);
    std::vector<Transform*> children = o.transform_.children_;
    for (Transform* child : children) CallDestroyHooks(child->gameObject());
}

void Scene::EndComponent(Component& c) {
    if (c.enableCalled_) Disable(c);
    routines_.StopAll(&c);
    routines_.CancelInvoke(&c, {});
    // A component that never had OnCreate gets no OnDestroy. The mark is set before the hook, so
    // destruction requested again from inside it does not call it twice.
    if (c.created_ && !c.destroying_) {
        c.destroying_ = true;
        c.OnDestroy();
    }
    c.destroying_ = true;
}

void Scene::DestroyImmediate(GameObject* object) {
    if (!object) return;
    Ref<GameObject> ref(object);
    CallDestroyHooks(*object);
    // A hook may already have destroyed the object, in which case there is nothing left to free.
    if (ref) Release(*object);
}

void Scene::Release(GameObject& o) {
    while (!o.transform_.children_.empty()) Release(o.transform_.children_.back()->gameObject());
    for (auto& c : o.components_) ReleaseComponent(*c);
    o.transform_.Detach();
    // Read after the children are gone, because releasing them may have moved this object to
    // another slot.
    size_t slot = o.storageSlot_;
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    // The last object fills the gap: freeing slot 2 of 5 moves the object from slot 4 to slot 2.
    // The freed object is destroyed once the table is consistent again.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->storageSlot_ = slot;
    }
    objects_.pop_back();
    owned.reset();
}

void Scene::ReleaseComponent(Component& c) {
    if (c.tickSlot_ < ticks_.size() && ticks_[c.tickSlot_] == &c) {
        // Nulled rather than erased, so the slots of other components stay valid, even in the
        // middle of a tick pass.
        ticks_[c.tickSlot_] = nullptr;
        ++deadTicks_;
    }
}

void Scene::DestroyImmediate(Component* c) {
    if (!c) return;
    GameObject& o = *c->owner_;
    EndComponent(*c);
    ReleaseComponent(*c);
    // Searched after the hooks, which may have changed the list.
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void Scene::FlushDestroyed() {
    // Destroy hooks may destroy more; keep going until nothing is pending.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        std::vector<Ref<Component>> components;
        // Swapped out first, so that hooks can queue more without disturbing the loop; the outer
        // loop picks those up.
        components.swap(pendingComponents_);
        for (auto& c : components)
            if (c) DestroyImmediate(c.get());
        std::vector<Ref<GameObject>> objects;
        objects.swap(pendingObjects_);
        for (auto& o : objects)
            if (o) DestroyImmediate(o.get());
    }
    // Compacts when more than 64 slots and over a quarter of the list are dead: of 300 slots, 75
    // dead are kept and 76 trigger it. Tick order is preserved, but the slots must be renumbered.
    if (deadTicks_ > 64 && deadTicks_ * 4 > ticks_.size()) {
        std::erase(ticks_, nullptr);
        for (size_t i = 0; i < ticks_.size(); ++i) ticks_[i]->tickSlot_ = i;
        deadTicks_ = 0;
    }
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The mark goes on the root, so naming a child keeps its whole tree; IsPersistent reads it
    // from the root as well.
    Transform& root = object->transform_.root();
    root.gameObject().persistent_ = true;
}

bool Scene::IsPersistent(const GameObject& object) const {
    return const_cast<Transform&>(object.transform_).root().gameObject().persistent_;
}

void Scene::UnloadNonPersistent() {
    // Collected first because destroying changes roots_, and held weakly because one root's hooks
    // may destroy another.
    std::vector<Ref<GameObject>> doomed;
    for (Transform* r : roots_)
        if (!r->gameObject().persistent_) doomed.emplace_back(&r->gameObject());
    // Last root first: each one then leaves the end of the root list.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if (*it) DestroyImmediate(it->get());
}

}  // namespace nk
