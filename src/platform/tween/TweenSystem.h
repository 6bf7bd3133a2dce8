#pragma once
// Owns and steps every tween once a frame, in the order they were created. Tweens
// created during the step (from a completion callback) start with the next frame.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/System.h"

namespace nk {

class Object;
class Tween;

class TweenSystem : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Tweens;

    void Step(float dt) override;

    Tween* Add(std::unique_ptr<Tween> tween);
    // Kills the live tweens of `target`, or all of them for null; returns how many.
    int KillAll(const Object* target, bool complete = false);
    // Live tweens (neither finished nor killed).
    size_t activeCount() const;

    // Shake directions come from here; tests seed it for repeatable shakes.
    std::mt19937& random() { return random_; }
    void Seed(uint32_t seed) { random_.seed(seed); }

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::mt19937 random_{0x6e6b};
};

}  // namespace nk
