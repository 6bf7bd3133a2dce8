/*
 * Renders sounds from JSON descriptions and judges the samples by measurement: length, peak level,
 * zero crossings and the step from one sample to the next. The helpers chain together: a content
 * file is parsed, rendered to a float buffer, then measured over a window. The tests share no
 * state and need no order. The filter check drives a Voice directly, while the others that need
 * samples go through RenderSound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/SoundSynth.h"
#include "platform/audio/Voice.h"

using namespace nk;
using nlohmann::json;

namespace {

std::vector<float> Render(const json& sound) {
    std::vector<float> samples;
    std::string error;
    EXPECT_TRUE(RenderSound(sound, samples, error)) << error;
    return samples;
}

// The range is half-open and clamped to the buffer. An empty window gives 0, the same as silence,
// so a test for silence depends on the buffer's length too.
float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// Rising zero crossings per second between two times: the pitch of a plain tone.
float PitchBetween(const std::vector<float>& s, float from, float to) {
    int crossings = 0;
    // Starting one sample late keeps s[i - 1] inside the buffer when `from` is 0. Counts are
    // whole, so a 0.05 s window resolves 20 Hz: 10 crossings read as 200 Hz, 11 as 220 Hz.
    for (size_t i = static_cast<size_t>(from * kSoundRate) + 1; i < to * kSoundRate; ++i)
        crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings / (to - from);
}

// A file that cannot be opened leaves the text empty, and parsing that throws, so a missing sound
// fails the test.
json ReadContent(const std::string& key) {
    std::ifstream in(std::string(NK_SOURCE_DIR) + "/content/sounds/" + key + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

}  // namespace

TEST(SoundSynth, EveryGameSoundRendersToItsLengthUnderFullScale) {
    const std::pair<const char*, float> kSounds[] = {
        {"button_click", 0.08f},     {"attack_knife2", 0.32f},
        {"player_death", 1.3f},      {"player_walk", 0.16f},
        {"what_voice", 0.5f},        {"attack_gun", 0.45f},
        {"attack_gun_boss", 0.7f},   {"coin", 0.32f},
        {"victory", 1.4f},           {"fail", 1.45f},
        {"gate_open", 0.9f},         {"alert", 0.4f},
        {"bgm4", 8 * 4 * 60 / 88.f},  // eight bars of four beats at 88 per minute
    };
    for (const auto& [key, seconds] : kSounds) {
        const std::vector<float> s = Render(ReadContent(key));
        EXPECT_NEAR(s.size() / float(kSoundRate), seconds, 1e-3f) << key;
        EXPECT_NEAR(Peak(s), 0.89f, 1e-4f) << key << ": 1 dB under full scale";
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }))
            << key;
        // The loop is exempt because its end runs on into its start; a one-shot sound cut off at a
        // higher level would click.
        if (std::string(key) != "bgm4") {
            EXPECT_LT(Peak(s, s.size() - 100), 0.01f) << key << " fades out before its end";
        }
    }
    // Every listed key was read above, so equal counts mean that no file in the folder went
    // unlisted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::string(NK_SOURCE_DIR) +
                                                                "/content/sounds"),
                            std::filesystem::directory_iterator()),
              std::size(kSounds))
        << "a sound was added: list it here";
}

TEST(SoundSynth, TheMusicLoopHasNoSeam) {
    // One note on the last step rings on past the loop's end: its tail must open the loop.
    const json tail = json::parse(R"({"music": {"bpm": 120, "stepsPerBar": 4, "chords": ["A3"],
        "parts": [{"play": "root", "pattern": "...x", "gate": 2,
                   "voice": {"wave": "sine", "envelope": {"release": 0.2}}}]}})");
    // A step lasts 0.5 s, so the note starts at 1.5 s, is held for two steps to 2.5 s and fades by
    // 2.7 s. In a 2 s loop the part past the end wraps round to 0 to 0.7 s, which leaves silence
    // from there to 1.5 s.
    const std::vector<float> s = Render(tail);
    ASSERT_EQ(s.size(), static_cast<size_t>(2 * kSoundRate));  // a bar of four beats at 120
    EXPECT_GT(Peak(s, 0, kSoundRate / 4), 0.5f) << "the note's second half plays at the start";
    EXPECT_LT(Peak(s, kSoundRate * 3 / 4, kSoundRate * 3 / 2), 1e-6f)
        << "silence from the end of its tail to its start";

    // Across the seam of bgm4 the wave steps no more than it does between its own samples.
    const std::vector<float> bgm = Render(ReadContent("bgm4"));
    std::vector<float> steps;
    for (size_t i = 1; i < bgm.size(); ++i) steps.push_back(std::abs(bgm[i] - bgm[i - 1]));
    // Only the element at this index is sure to be in its sorted place afterwards, so the check
    // below must read the same index.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    EXPECT_LE(std::abs(bgm.front() - bgm.back()), steps[steps.size() * 99 / 100]);
}

TEST(SoundSynth, VoicesFollowTheirPitchSweepEnvelopeAndFilter) {
    const std::vector<float> sweep =
        Render({{"length", 1.0},
                {"layers",
                 {{{"wave", "sine"},
                   {"freq", 200},
                   {"freqEnd", 800},
                   {"gate", 0.9},
                   {"envelope", {{"attack", 0}, {"release", 0.1}}}}}}});
    EXPECT_NEAR(PitchBetween(sweep, 0, 0.05f), 207, 15) << "starts at 200 Hz";
    EXPECT_NEAR(PitchBetween(sweep, 0.95f, 1), 780, 30) << "ends near 800 Hz";

    // Attack 0.1 to full, decay 0.1 to half, held to 0.5, released by 0.7.
    const std::vector<float> adsr =
        Render({{"length", 1.0},
                {"layers",
                 {{{"wave", "square"},
                   {"freq", 100},
                   {"gate", 0.5},
                   {"envelope",
                    {{"attack", 0.1}, {"decay", 0.1}, {"sustain", 0.5}, {"release", 0.2}}}}}}});
    // A square wave reaches its full level in every cycle, and 0.02 s holds two cycles at 100 Hz,
    // so the window's peak follows the envelope. Ratios cancel the overall gain: the window from
    // 0.04 s ends at 0.06 s, 0.6 of the way up the attack.
    auto level = [&](float t) { return Peak(adsr, t * kSoundRate, (t + 0.02f) * kSoundRate); };
    EXPECT_NEAR(level(0.04f) / level(0.1f), 0.6f, 0.05f) << "rising";
    EXPECT_NEAR(level(0.3f), level(0.45f), 0.01f) << "sustained";
    EXPECT_NEAR(level(0.3f) / level(0.1f), 0.5f, 0.05f) << "decayed to the sustain level";
    EXPECT_LT(level(0.72f), 1e-6f) << "released";

    // A lowpass keeps the body of a low saw and drops most of a high one.
    auto filtered = [](float freq) {
        // Rendered without RenderSound, since scaling a finished sound to a set peak would hide
        // the level the filter takes away.
        Voice v;
        std::string error;
        EXPECT_TRUE(Voice::FromJson(
            {{"wave", "saw"}, {"freq", freq}, {"filter", {{"type", "lowpass"}, {"cutoff", 500}}}},
            v, error));
        std::vector<float> out(kSoundRate / 2);
        v.Render(1, 0.5f, kSoundRate, 1, out, 0, false);
        return Peak(out, kSoundRate / 4);
    };
    EXPECT_GT(filtered(100), 0.5f);
    EXPECT_LT(filtered(5000), 0.1f);
}

TEST(SoundSynth, NamesNotesAndConvertsToPcm) {
    EXPECT_FLOAT_EQ(NoteFrequency("A4"), 440);
    EXPECT_NEAR(NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(NoteFrequency("C#4"), 277.18f, 0.01f);
    EXPECT_NEAR(NoteFrequency("Bb3"), 233.08f, 0.01f);
    for (const char* bad : {"H2", "A", "A10", "a4", "C#"}) EXPECT_EQ(NoteFrequency(bad), 0) << bad;

    EXPECT_EQ(ToPcm16(0), 0);
    EXPECT_EQ(ToPcm16(1), 32767);
    // Full scale is symmetric, so -1 does not reach -32768. Below, half a step must give 1, where
    // truncation would give 0.
    EXPECT_EQ(ToPcm16(-1), -32767);
    EXPECT_EQ(ToPcm16(2), 32767) << "clipped";
    EXPECT_EQ(ToPcm16(0.5f / 32767), 1) << "rounded";
}

TEST(SoundSynth, RejectsDescriptionsItCannotPlay) {
    // Each description is paired with a piece of the error it must cause, so a refusal for some
    // other reason fails as well. Chords are numbered from 0.
    const std::pair<json, const char*> kCases[] = {
        {json::array(), "an object"},
        {{{"layers", json::array()}}, "'length'"},
        {{{"length", 0.1}, {"layers", {{{"wave", "organ"}}}}}, "'wave'"},
        {{{"length", 0.1}, {"layers", {{{"freq", -3}}}}}, "'freq'"},
        {{{"length", 0.1}, {"layers", {{{"filter", {{"type", "comb"}}}}}}}, "filter"},
        {{{"length", 0.1}, {"layers", {{{"envelope", {{"sustain", 2}}}}}}}, "envelope"},
        {{{"length", 0.1}, {"layers", {{{"volume", 0}}}}}, "silent"},
        {{{"length", 0.1}, {"peak", 1.2}, {"layers", {json::object()}}}, "'peak'"},
        {{{"music", {{"bpm", 90}, {"chords", {"A3 Q2"}}}}}, "chord 0"},
        {{{"music", {{"bpm", 5}, {"chords", {"A3"}}}}}, "'bpm'"},
        {{{"music",
           {{"bpm", 90}, {"chords", {"A3"}}, {"parts", {{{"play", "solo"}, {"pattern", "x"}}}}}}},
         "'play'"},
    };
    for (const auto& [sound, says] : kCases) {
        std::vector<float> samples;
        std::string error;
        EXPECT_FALSE(RenderSound(sound, samples, error)) << sound.dump();
        EXPECT_NE(error.find(says), std::string::npos) << sound.dump() << ": " << error;
    }
}
