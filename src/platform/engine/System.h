#pragma once
// A facility that the engine steps at a fixed place in the frame.

#include <cstddef>

namespace nk {

// The frame, in order: Engine::Frame steps every stage's systems, stage by stage.
enum class FrameStage {
    Input,                // window, touch and scripted input become this frame's pointer events
    MainThreadQueue,      // work handed over by other threads runs
    AssetCompletions,     // loads asked for in an earlier frame call back
    Physics,              // fixed steps on scaled time, with trigger enter/stay callbacks
    Ticks,                // Start for components new to the frame, then Update, in creation order
    Routines,             // routines resume and delayed calls fire
    Navigation,           // agents move towards the destinations the ticks just set
    Animators,            // transitions (consuming triggers), behaviour exit/enter, then update
    Tweens,               // tweens advance and complete
    LateTicks,            // LateUpdate, in creation order
    DeferredDestruction,  // what Destroy marked this frame goes, hooks first
    Render,               // cameras draw (a null backend when headless)
};
inline constexpr size_t kFrameStageCount = static_cast<size_t>(FrameStage::Render) + 1;

class System {
public:
    virtual ~System() = default;
    // `dt` is the scaled frame time; systems that need real time read the clock.
    virtual void Step(float dt) = 0;
};

}  // namespace nk
