#pragma once
// Where the players' sound goes. The players keep their own state and time (AudioSystem),
// so every output behaves the same to the game; an output only makes the sound heard.
// Voices are small numbers the system hands out, one per player.

#include <memory>

namespace nk {

struct AudioClip;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual const char* name() const = 0;
    // Starts `clip` from its beginning on `voice`, cutting off what the voice played.
    virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    // 0..1, the player's volume with its mute applied.
    virtual void SetGain(int voice, float gain) = 0;
};

// Headless runs and machines without a sound card: nothing is heard.
class SilentOutput final : public AudioOutput {
public:
    const char* name() const override { return "silent"; }
    void Start(int, const std::shared_ptr<const AudioClip>&, bool) override {}
    void Stop(int) override {}
    void SetGain(int, float) override {}
};

}  // namespace nk
