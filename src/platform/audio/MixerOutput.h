#pragma once
// Sound through SDL_mixer: one mixer channel per voice. Clips are converted to the device's
// format on their first play and kept while the clip lives.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioOutput.h"

struct Mix_Chunk;

namespace nk {

class MixerOutput final : public AudioOutput {
public:
    // Opens the sound device, or SDL's dummy driver when there is no sound card; null with
    // `why` when neither opens.
    static std::unique_ptr<MixerOutput> Open(std::string& why);
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    const char* name() const override { return driver_.c_str(); }
    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop) override;
    void Stop(int voice) override;
    void SetGain(int voice, float gain) override;

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<unsigned char> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    explicit MixerOutput(std::string driver);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void Forget(Converted& converted);

    std::string driver_;
    int channels_ = 0;
    std::unordered_map<const AudioClip*, Converted> converted_;
};

}  // namespace nk
