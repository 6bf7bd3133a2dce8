#pragma once
// The game clock: scaled time since start, scaled and unscaled frame time, the global
// time scale, the pause and the frame count. The engine advances its clock once per frame; game
// code reads it as Engine::Instance().clock().

#include <cstdint>

namespace nk {

class Clock {
public:
    // Advances by one frame of `unscaledDt` real seconds (clamped to MaxDeltaTime).
    void Advance(float unscaledDt);

    float time() const { return time_; }
    float unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // A paused clock keeps real time only: game time and the scaled frame time stand still.
    // The pause is apart from the time scale, so that slow motion setting and restoring
    // the scale during a pause cannot end it, and ending the pause cannot undo the scale.
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    int64_t frameCount() const { return frameCount_; }
    float maxDeltaTime() const { return maxDeltaTime_; }
    void SetMaxDeltaTime(float seconds) { maxDeltaTime_ = seconds; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    // Double accumulators keep long sessions from losing precision frame by frame.
    double timeAccum_ = 0, unscaledAccum_ = 0;
    float time_ = 0, unscaledTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    bool paused_ = false;
    float maxDeltaTime_ = 1.f / 3.f;
    int targetFrameRate_ = 60;
    int64_t frameCount_ = 0;
};

}  // namespace nk
