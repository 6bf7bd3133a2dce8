/*
 * Swaps posted work out under the lock and runs it unlocked, so work may itself Post for the next
 * Step.
 */
#include "platform/engine/MainThreadQueue.h"

namespace nk {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::Step(float) {
    {
        std::lock_guard lock(mutex_);
        running_.swap(pending_);
    }
    for (auto& work : running_) work();
    running_.clear();
}

}  // namespace nk
