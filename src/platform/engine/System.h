#pragma once
// A facility that the engine steps at a fixed place in the frame.

namespace nk {

// Where in the frame a system runs; component ticks, late ticks and the deferred
// destruction are the scene's own stages between these.
enum class FrameStage {
    Input,             // 1. window/touch/scripted input becomes pointer events
    MainThreadQueue,   // 2. work handed over by other threads
    AssetCompletions,  // 3. finished asset loads call back
    Physics,           // 4. fixed physics steps with trigger callbacks
    // 5. frame ticks, 6. routines (scene)
    Navigation,  // agents move towards the destinations the ticks just set
    Animators,   // 7. transitions, behaviour exit/enter/update
    Tweens,      // 8.
    // 9. late ticks, 10. deferred destruction (scene)
    Render,  // 11.
};

class System {
public:
    virtual ~System() = default;
    // `dt` is the scaled frame time; systems that need real time read the clock.
    virtual void Step(float dt) = 0;
};

}  // namespace nk
