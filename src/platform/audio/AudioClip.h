#pragma once
// A sound as the players need it: 16-bit PCM samples, interleaved when there are two
// channels (asset type "audio-clip"). The content ships each sound as its synthesiser recipe
// (SoundSynth.h), rendered when the clip loads: 2 KB of JSON in place of 1.9 MB of music.
// A PCM WAV file loads too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nk {

struct AudioClip {
    std::string key;
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    // Seconds of one play.
    float length() const {
        return sampleRate ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0;
    }

    // Reads a PCM WAV file (16-bit, mono or stereo); null with `why` for anything else.
    static std::shared_ptr<const AudioClip> FromWav(std::string key, const std::string& bytes,
                                                    std::string& why);
    // Renders a recipe, mono at kSoundRate; null with `why` for one that is no JSON or that
    // the synthesiser refuses.
    static std::shared_ptr<const AudioClip> FromRecipe(std::string key, const std::string& json,
                                                       std::string& why);
    static void RegisterLoader();
};

}  // namespace nk
