/*
 * Renders a JSON sound description into one buffer of mono float samples. A sound with a "music"
 * entry is laid out on a grid of steps under a list of chords; any other is an effect made of
 * layers. Both size the buffer first, then have each voice render into it at a sample offset with
 * a fresh seed. The finished buffer is scaled as a whole to the requested peak, so levels inside a
 * recipe matter only relative to each other.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/audio/Voice.h"

namespace nk {

namespace {

using nlohmann::json;

// A layer without a 'gate' gets the full length of the effect, and one without a 'start' begins at
// 0. `seed` rises once per layer, so it also serves as the layer's number, from 1, in the
// messages.
bool RenderEffect(const json& sound, std::vector<float>& out, std::string& error) {
    const float length = sound.value("length", 0.f);
    if (!(length > 0 && length <= 30) || !sound.value("layers", json()).is_array()) {
        error = "an effect needs a 'length' (0 to 30 seconds) and a list of 'layers'";
        return false;
    }
    out.assign(static_cast<size_t>(length * kSoundRate), 0.f);
    uint32_t seed = 1;
    for (const json& layer : sound["layers"]) {
        Voice voice;
        if (!Voice::FromJson(layer, voice, error)) {
            error = "layer " + std::to_string(seed) + ": " + error;
            return false;
        }
        const float start = layer.value("start", 0.f), gate = layer.value("gate", length);
        if (start < 0 || gate <= 0) {
            error = "layer " + std::to_string(seed) + ": 'start' and 'gate' must be positive";
            return false;
        }
        voice.Render(1, gate, kSoundRate, seed++, out, static_cast<size_t>(start * kSoundRate),
                     false);
    }
    return true;
}

// Reads names separated by spaces, such as "C4 E4 G4". One bad name or an empty text fails the
// whole chord, so a bar that passes has at least one note.
bool ParseChord(const json& text, std::vector<float>& notes) {
    notes.clear();
    if (!text.is_string()) return false;
    std::istringstream in(text.get<std::string>());
    for (std::string name; in >> name;) {
        const float hz = NoteFrequency(name);
        if (hz <= 0) return false;
        notes.push_back(hz);
    }
    // Sorted from low to high: 'root' takes the front note, and the 'arp' order counts upwards
    // from it.
    std::sort(notes.begin(), notes.end());
    return !notes.empty();
}

bool RenderMusic(const json& music, std::vector<float>& out, std::string& error) {
    const float bpm = music.value("bpm", 0.f);
    const int stepsPerBar = music.value("stepsPerBar", 16);
    const json& chords = music.value("chords", json());
    if (!(bpm >= 30 && bpm <= 300) || stepsPerBar < 1 || !chords.is_array() || chords.empty()) {
        error = "music needs a 'bpm' (30 to 300), 'stepsPerBar' and a list of 'chords'";
        return false;
    }
    std::vector<std::vector<float>> bars(chords.size());
    for (size_t i = 0; i < chords.size(); ++i)
        if (!ParseChord(chords[i], bars[i])) {
            error = "chord " + std::to_string(i) + " is not a list of note names";
            return false;
        }
    // Four beats a bar: a step is a bar's share of them.
    const double stepSeconds = 240.0 / bpm / stepsPerBar;
    // One chord lasts one bar. At 120 bpm with 16 steps a bar, a step is 240 / 120 / 16 = 0.125 s,
    // so four chords make 64 steps and 8 seconds.
    const size_t steps = bars.size() * static_cast<size_t>(stepsPerBar);
    out.assign(static_cast<size_t>(std::llround(steps * stepSeconds * kSoundRate)), 0.f);
    uint32_t seed = 1;
    for (const json& part : music.value("parts", json::array())) {
        Voice voice;
        const std::string play = part.value("play", "");
        const std::string pattern = part.value("pattern", "");
        const std::vector<int> order = part.value("order", std::vector<int>{0});
        const float gate = part.value("gate", 1.f) * static_cast<float>(stepSeconds);
        const float octave = std::pow(2.f, part.value("octave", 0.f));
        if (!Voice::FromJson(part.value("voice", json::object()), voice, error)) {
            error = "part " + std::to_string(seed) + ": " + error;
            return false;
        }
        // The pattern and order must not be empty, since both lengths are used as divisors below.
        if ((play != "chord" && play != "root" && play != "arp" && play != "hit") ||
            pattern.empty() || order.empty() || gate <= 0) {
            error = "part " + std::to_string(seed) +
                    ": needs 'play' (chord, root, arp, hit), a 'pattern' and a positive 'gate'";
            return false;
        }
        // Counts the steps that sound, not all steps, so rests do not use up entries of `order`.
        size_t turn = 0;
        for (size_t step = 0; step < steps; ++step) {
            // The pattern repeats from the start of the music, not of each bar: "x.." over 16-step
            // bars sounds on step 15 and next on 18, the third step of bar two.
            if (pattern[step % pattern.size()] != 'x') continue;
            const std::vector<float>& chord = bars[step / stepsPerBar];
            // Worked out from the step number each time, so rounding to a sample does not add up
            // over the piece.
            const size_t at = static_cast<size_t>(std::llround(step * stepSeconds * kSoundRate));
            // Render takes a ratio to the voice's own frequency: a 440 Hz note one octave down
            // (factor 0.5) on a 220 Hz voice gives 1.
            auto note = [&](float hz) {
                voice.Render(hz * octave / voice.freq, gate, kSoundRate, seed++, out, at, true);
            };
            if (play == "hit")
                voice.Render(1, gate, kSoundRate, seed++, out, at, true);
            else if (play == "root")
                note(chord.front());
            else if (play == "chord")
                for (float hz : chord) note(hz);
            else {
                // The order wraps round, and an index outside the chord takes its nearest note: 5
                // in a three-note chord plays the third.
                const int index = order[turn++ % order.size()];
                note(chord[static_cast<size_t>(std::clamp<int>(index, 0, chord.size() - 1))]);
            }
        }
    }
    return true;
}

}  // namespace

// Returns 0 for a name it cannot read. "A4" gives 12 * 5 + 9 = 69, hence 440 Hz; "Cb4" drops below
// its octave's C to 59, the same pitch as "B3".
float NoteFrequency(const std::string& name) {
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kSemitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#')
        ++semitone, ++at;
    else if (name[at] == 'b')
        --semitone, ++at;
    // Exactly one octave digit must be left. The length is tested first, so "C#" fails before its
    // missing digit is read.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return 0;
    const int midi = 12 * (name[at] - '0' + 1) + semitone;
    return 440.f * std::pow(2.f, (midi - 69) / 12.f);
}

// The loudest sample ends up at 'peak', whichever its sign: with a loudest of 2 and the default
// 0.89, every sample is multiplied by 0.445. Keeping 'peak' under 1 leaves the result inside -1 to
// 1.
bool RenderSound(const json& sound, std::vector<float>& samples, std::string& error) {
    if (!sound.is_object()) {
        error = "a sound must be an object";
        return false;
    }
    if (!(sound.contains("music") ? RenderMusic(sound["music"], samples, error)
                                  : RenderEffect(sound, samples, error)))
        return false;
    const float peak = sound.value("peak", 0.89f);
    if (!(peak > 0 && peak < 1)) {
        error = "'peak' must be above 0 and under 1";
        return false;
    }
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // Also catches an empty buffer, and keeps the scaling below from dividing by zero.
    if (loudest == 0) {
        error = "the sound is silent";
        return false;
    }
    for (float& s : samples) s *= peak / loudest;
    return true;
}

}  // namespace nk
