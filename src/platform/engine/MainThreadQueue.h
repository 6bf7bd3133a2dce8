#pragma once
// Work that other threads hand to the main thread; drained once per frame.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/System.h"

namespace nk {

class MainThreadQueue final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::MainThreadQueue;

    // Safe from any thread.
    void Post(std::function<void()> work);
    void Step(float dt) override;

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace nk
