#include "platform/engine/Engine.h"

#include <algorithm>

namespace nk {
namespace {

// Steps one of the scene's own stages, so the frame is one loop over the stages.
template <void (Scene::*Run)()>
class SceneStage final : public System {
public:
    explicit SceneStage(Scene& scene) : scene_(scene) {}
    void Step(float) override { (scene_.*Run)(); }

private:
    Scene& scene_;
};
using SceneTicks = SceneStage<&Scene::RunTicks>;
using SceneRoutines = SceneStage<&Scene::RunRoutines>;
using SceneLateTicks = SceneStage<&Scene::RunLateTicks>;
using SceneDestruction = SceneStage<&Scene::FlushDestroyed>;

}  // namespace

Engine::Engine() : scene_(std::make_unique<Scene>(clock_)), previous_(running_) {
    running_ = this;
    input_ = &Use<Input>();
    mainThread_ = &Use<MainThreadQueue>();
    Add(FrameStage::Ticks, SlotOf<SceneTicks>(), std::make_unique<SceneTicks>(*scene_));
    Add(FrameStage::Routines, SlotOf<SceneRoutines>(), std::make_unique<SceneRoutines>(*scene_));
    Add(FrameStage::LateTicks, SlotOf<SceneLateTicks>(), std::make_unique<SceneLateTicks>(*scene_));
    Add(FrameStage::DeferredDestruction, SlotOf<SceneDestruction>(),
        std::make_unique<SceneDestruction>(*scene_));
}

Engine::~Engine() {
    // The scene goes first: OnDestroy hooks may still use the systems.
    scene_.reset();
    // Last stage first, and in a stage the last made first; a system being torn down is no
    // longer found.
    for (auto stage = stages_.rbegin(); stage != stages_.rend(); ++stage)
        while (!stage->empty()) {
            std::replace(bySlot_.begin(), bySlot_.end(), stage->back().get(),
                         static_cast<System*>(nullptr));
            stage->pop_back();
        }
    running_ = previous_;
}

size_t Engine::NextSlot() {
    static size_t next = 0;
    return next++;
}

void Engine::Add(FrameStage stage, size_t slot, std::unique_ptr<System> system) {
    if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = system.get();
    stages_[static_cast<size_t>(stage)].push_back(std::move(system));
}

void Engine::Frame(float unscaledDt) {
    clock_.Advance(unscaledDt);
    const float dt = clock_.deltaTime();
    // By index: a step may make a system. One made for this stage or a later one runs this
    // frame, one for an earlier stage from the next.
    for (auto& systems : stages_)
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->Step(dt);
}

}  // namespace nk
