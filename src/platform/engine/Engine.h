#pragma once
// Runs one frame of the game in the fixed order every facility relies on:
// input, main-thread queue, asset completions, physics, frame ticks, routines,
// animators, tweens, late ticks, deferred destruction, render.
// One engine runs at a time; creating it makes its clock, scene and input current.

#include <memory>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/System.h"
#include "platform/scene/Scene.h"
#include "platform/time/Clock.h"

namespace nk {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();
    static bool HasInstance();

    // One frame of `unscaledDt` real seconds (clamped by the clock).
    void Frame(float unscaledDt);

    Clock& clock() { return clock_; }
    Scene& scene() { return *scene_; }
    Input& input() { return *input_; }
    MainThreadQueue& mainThread() { return *mainThread_; }

    // The system of type T, created and put at its stage (T::kStage) on first use.
    template <class T>
    T& Use() {
        if (T* found = Find<T>()) return *found;
        auto system = std::make_unique<T>();
        T& ref = *system;
        Add(T::kStage, SlotOf<T>(), std::move(system));
        return ref;
    }
    // Constant time: facilities look themselves up on every query (a ray, a load).
    template <class T>
    T* Find() const {
        size_t slot = SlotOf<T>();
        return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
    }

    // Application events, forwarded to every active component.
    void SendPause(bool paused) { scene_->BroadcastPause(paused); }
    void SendFocus(bool focused) { scene_->BroadcastFocus(focused); }
    void SendQuit() { scene_->BroadcastQuit(); }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    struct Entry {
        FrameStage stage;
        std::unique_ptr<System> system;
    };
    // Each system type gets a small number of its own the first time it is named.
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }
    static size_t NextSlot();
    void Add(FrameStage stage, size_t slot, std::unique_ptr<System> system);
    void RunStage(FrameStage stage, float dt);

    Clock clock_;
    std::unique_ptr<Scene> scene_;
    Input* input_ = nullptr;
    MainThreadQueue* mainThread_ = nullptr;
    std::vector<Entry> systems_;   // kept sorted by stage, then by order of creation
    std::vector<System*> bySlot_;  // the same systems by type slot
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace nk
