#pragma once
// One instrument of the synthesiser: an oscillator or noise, shaped by an ADSR envelope, a
// pitch sweep and a state-variable filter. Written in a sound's JSON as
//   {"wave": "square", "volume": 0.5, "freq": 880, "freqEnd": 440,
//    "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.4, "release": 0.1},
//    "filter": {"type": "lowpass", "cutoff": 3000, "cutoffEnd": 800, "q": 0.7}}
// where the sweeps run over the whole time the note sounds (its gate and its release).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nk {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Voice {
    Wave wave = Wave::Sine;
    float volume = 1;
    float freq = 440;
    float freqEnd = 0;  // 0: no sweep
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.05f;
    FilterType filter = FilterType::None;
    float cutoff = 20000, cutoffEnd = 0, q = 0.707f;
    float detune = 0;  // cents; a second oscillator this far above thickens the sound

    // False with `error` naming the member that is wrong.
    static bool FromJson(const nlohmann::json& j, Voice& out, std::string& error);

    // Seconds the note sounds: its gate plus the release.
    float Sounding(float gate) const { return gate + release; }
    // Adds the note (pitch scaled by `pitch`, from `freq`) to `out` from sample `at`; when
    // `wrap`, what runs past the end continues at the start, as a loop plays it.
    void Render(float pitch, float gate, int rate, uint32_t seed, std::vector<float>& out,
                size_t at, bool wrap) const;
};

}  // namespace nk
