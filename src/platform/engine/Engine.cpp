#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>

namespace nk {
namespace {
Engine*& Running() {
    static Engine* engine = nullptr;
    return engine;
}
}  // namespace

Engine::Engine() : scene_(std::make_unique<Scene>()), previous_(Running()) {
    Running() = this;
    Time::Install(&clock_);
    Scene::Install(scene_.get());
    input_ = &Use<Input>();
    Input::Install(input_);
    mainThread_ = &Use<MainThreadQueue>();
}

Engine::~Engine() {
    // The scene goes first: OnDestroy hooks may still use the systems.
    scene_.reset();
    // Last made, first gone; a system being torn down is no longer found.
    while (!systems_.empty()) {
        std::replace(bySlot_.begin(), bySlot_.end(), systems_.back().system.get(),
                     static_cast<System*>(nullptr));
        systems_.pop_back();
    }
    Running() = previous_;
    Time::Install(previous_ ? &previous_->clock_ : nullptr);
    Scene::Install(previous_ ? previous_->scene_.get() : nullptr);
    Input::Install(previous_ ? previous_->input_ : nullptr);
}

Engine& Engine::Instance() {
    assert(Running() && "no engine is running");
    return *Running();
}

bool Engine::HasInstance() {
    return Running() != nullptr;
}

size_t Engine::NextSlot() {
    static size_t next = 0;
    return next++;
}

void Engine::Add(FrameStage stage, size_t slot, std::unique_ptr<System> system) {
    if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = system.get();
    auto at = std::upper_bound(systems_.begin(), systems_.end(), stage,
                               [](FrameStage s, const Entry& e) { return s < e.stage; });
    systems_.insert(at, Entry{stage, std::move(system)});
}

void Engine::RunStage(FrameStage stage, float dt) {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].stage == stage) systems_[i].system->Step(dt);
}

void Engine::Frame(float unscaledDt) {
    clock_.Advance(unscaledDt);
    float dt = clock_.deltaTime();
    RunStage(FrameStage::Input, dt);
    RunStage(FrameStage::MainThreadQueue, dt);
    RunStage(FrameStage::AssetCompletions, dt);
    RunStage(FrameStage::Physics, dt);
    scene_->RunTicks();
    scene_->RunRoutines();
    RunStage(FrameStage::Navigation, dt);
    RunStage(FrameStage::Animators, dt);
    RunStage(FrameStage::Tweens, dt);
    scene_->RunLateTicks();
    scene_->FlushDestroyed();
    RunStage(FrameStage::Render, dt);
}

}  // namespace nk
