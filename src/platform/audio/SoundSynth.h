#pragma once
// The synthesiser the game's sounds are made with: the content ships each sound as its
// recipe, and the audio-clip loader renders it when the clip loads (tools/sound renders one
// into a WAV file to listen to). A sound of content/sounds/ is either an effect, layers of
// voices at set times,
//   {"length": 0.2, "layers": [{"wave": "square", "freq": 880, "start": 0, "gate": 0.05}]}
// or a loop of music, parts played over one chord a bar,
//   {"music": {"bpm": 92, "stepsPerBar": 16, "chords": ["A2 C3 E3", "F2 A2 C3"],
//              "parts": [{"play": "arp", "pattern": "x.x.x.x.", "gate": 1, "order": [0, 1, 2],
//                         "octave": 1, "voice": {...}}]}}
// A part plays "chord" (every note), "root" (the lowest), "arp" (the notes of `order` in turn)
// or "hit" (the voice's own pitch: drums); each "x" of its pattern, a step apart, starts one
// for `gate` steps; a pattern shorter than the loop repeats. Notes ringing past the end of
// the loop sound at its start, so the loop has no seam. Either kind is scaled so that its
// loudest sample is "peak" (default 0.89, 1 dB under full scale).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nk {

inline constexpr int kSoundRate = 44100;

// False with `error` when the description is wrong.
bool RenderSound(const nlohmann::json& sound, std::vector<float>& samples, std::string& error);
// A note name ("A4", "C#3", "Eb2") in hertz; 0 when it is none.
float NoteFrequency(const std::string& name);
// A rendered sample as 16-bit PCM: full scale is 32767 either way, beyond it clipped.
inline int16_t ToPcm16(float sample) {
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.f, 1.f) * 32767.f));
}

}  // namespace nk
