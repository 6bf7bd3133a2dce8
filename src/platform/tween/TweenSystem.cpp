#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace nk {

Tween* TweenSystem::Add(std::unique_ptr<Tween> tween) {
    tweens_.push_back(std::move(tween));
    return tweens_.back().get();
}

void TweenSystem::Step(float dt) {
    const float unscaled = Engine::Instance().clock().unscaledDeltaTime();
    // By index: completion callbacks may append tweens, which wait for the next frame.
    // Tweens killed since the last step answer false here and are released with the rest.
    size_t count = tweens_.size();
    bool anyDone = false;
    for (size_t i = 0; i < count; ++i)
        if (!tweens_[i]->Advance(dt, unscaled)) anyDone = true;
    if (anyDone) std::erase_if(tweens_, [](const auto& t) { return !t->IsActive(); });
}

int TweenSystem::KillAll(const Object* target, bool complete) {
    int killed = 0;
    // Completion callbacks may add tweens; only the ones present now are considered.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i];
        if (!t.IsActive() || (target && t.target_.get() != target)) continue;
        t.Kill(complete);
        ++killed;
    }
    return killed;
}

size_t TweenSystem::activeCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(),
                         [](const auto& t) { return t->IsActive(); });
}

}  // namespace nk
