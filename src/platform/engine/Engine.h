#pragma once
// The running game: its clock, scene, input and systems, and the frame that steps them
// stage by stage (FrameStage). Every facility is reached through the running engine:
// Engine::Instance().scene(), .clock(), .input(), .Use<PhysicsWorld>(). Creating an engine
// makes it the running one until it is destroyed.

#include <array>
#include <cassert>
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

    static Engine& Instance() {
        assert(running_ && "no engine is running");
        return *running_;
    }
    static bool HasInstance() { return running_ != nullptr; }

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
    // Each system type gets a small number of its own the first time it is named.
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }
    static size_t NextSlot();
    void Add(FrameStage stage, size_t slot, std::unique_ptr<System> system);

    static inline Engine* running_ = nullptr;

    Clock clock_;
    std::unique_ptr<Scene> scene_;
    Input* input_ = nullptr;
    MainThreadQueue* mainThread_ = nullptr;
    // Each stage's systems in the order they were made; the scene's stages are among them.
    std::array<std::vector<std::unique_ptr<System>>, kFrameStageCount> stages_;
    std::vector<System*> bySlot_;  // the same systems by type slot
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace nk
