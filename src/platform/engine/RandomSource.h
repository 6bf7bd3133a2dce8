#pragma once
// The run's one source of random draws: every chance in the game (a dropped coin's flight,
// a wave's spawn point, an A/B draw, an attack motion) comes from here. Unseeded it starts
// from the system's entropy; a seeded run (--seed) draws the same numbers for the same input,
// so a scripted run ends in the same state every time. Reached through the running engine,
// Engine::Instance().Use<RandomSource>().

#include <cstdint>
#include <random>

#include "platform/engine/System.h"

namespace nk {

class RandomSource final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Input;

    RandomSource() : generator_(std::random_device{}()) {}
    void Step(float) override {}

    void Seed(uint32_t seed) {
        generator_.seed(seed);
        seeded_ = true;
    }
    // Draws that must differ between installs (a new player's id) take the system's entropy
    // unless the run was seeded.
    bool seeded() const { return seeded_; }

    std::mt19937& generator() { return generator_; }

private:
    std::mt19937 generator_;
    bool seeded_ = false;
};

}  // namespace nk
