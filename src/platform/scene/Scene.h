#pragma once
// Owns every scene object and runs the per-frame component work: starts, frame ticks,
// routines and delayed calls, late ticks and the deferred destruction at the end of
// the frame. Objects marked persistent survive UnloadNonPersistent (a scene load).
//
//   nk::Scene& scene = nk::Engine::Instance().scene();
//   nk::GameObject* guard = scene.CreateObject("Guard");
//   scene.Destroy(guard);  // gone at the end of the frame

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"

namespace nk {

class Scene {
public:
    // Routines and delayed calls wait on `clock`, which must outlive the scene.
    explicit Scene(const Clock& clock) : routines_(clock) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Objects created between BeginBuild and FinishBuild get no hooks until FinishBuild,
    // so a template can fill every field before the first OnCreate.
    GameObject* CreateObjectForBuild(std::string name, Transform* parent);
    void FinishBuild(GameObject& root);

    const std::vector<Transform*>& rootTransforms() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // First active object with this name, or this path from a root ("Map/Start").
    GameObject* Find(std::string_view nameOrPath) const;

    // Removes the object (or component) at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // Keeps a root object (and its children) across UnloadNonPersistent.
    void DontDestroyOnLoad(GameObject* object);
    bool IsPersistent(const GameObject& object) const;
    void UnloadNonPersistent();

    RoutineRunner& routines() { return routines_; }

    // The scene's stages of the frame (FrameStage), stepped by the engine.
    void RunTicks();
    void RunRoutines() { routines_.Step(); }
    void RunLateTicks();
    void FlushDestroyed();

    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void OnComponentAttached(Component& component);
    void OnActiveMaybeChanged(GameObject& object, bool wasActive);
    void Propagate(GameObject& object, bool parentActive);
    void Enable(Component& c);
    void Disable(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void CallDestroyHooks(GameObject& object);
    // OnDisable if still enabled, its routines and delayed calls stopped, OnDestroy once.
    void EndComponent(Component& component);
    void Release(GameObject& object);
    void ReleaseComponent(Component& component);
    template <class F>
    void ForEachTickable(F&& f);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> ticks_;  // creation order; null where destroyed
    size_t deadTicks_ = 0;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    std::vector<Transform*> propagateStack_;  // children still to visit, see Propagate
    RoutineRunner routines_;
};

}  // namespace nk
