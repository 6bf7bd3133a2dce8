#pragma once
// Keeps the audio players' time and owns the output their sound goes to. It starts silent
// (headless runs, tests); OpenDevice switches to the sound card through SDL_mixer, or to
// SDL's dummy driver without one, and stays silent when neither opens.
//
//   auto& audio = nk::Engine::Instance().Use<nk::AudioSystem>();
//   if (!headless) audio.OpenDevice();

#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/engine/System.h"

namespace nk {

class AudioSource;

class AudioSystem final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::LateTicks;

    AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Once, at start-up. False (after a log line) when no device opens; the output is then
    // silent. Players keep their state; what they were playing is heard from their next Play.
    bool OpenDevice();
    // Sends the sound elsewhere (SilentOutput: back to silence, as for headless runs).
    void UseOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }
    size_t playingCount() const { return playing_.size(); }

    // Advances the playing players by the frame's real time.
    void Step(float dt) override;

    // For AudioSource.
    int AcquireVoice();
    void Started(AudioSource& source);
    void Stopped(AudioSource& source);
    void Release(AudioSource& source);

private:
    std::unique_ptr<AudioOutput> output_;
    std::vector<AudioSource*> playing_;
    std::vector<int> freeVoices_;
    int voiceCount_ = 0;
};

}  // namespace nk
