/*
 * Turns the JSON description of an instrument into a Voice and mixes single notes of it into the
 * caller's sample buffer. FromJson checks ranges while it fills the fields, and Render leans on
 * those ranges, for instance on a q above zero. For each sample Render works out the envelope
 * level and the swept pitch, runs the oscillator, then the filter, and adds the result to what the
 * buffer holds. Phases, noise state and filter memory are locals of Render, so notes share no
 * state and the same arguments add the same samples.
 */
#include "platform/audio/Voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nk {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The step a naive square or saw makes at each wrap, smoothed over one sample on each side
// so that high notes do not alias into whistles.
float PolyBlep(float t, float dt) {
    // `t` is the phase from 0 up to 1 and `dt` the phase step of one sample. The correction runs
    // from -1 at t = 0 back to 0 at t = dt, and from 0 at 1 - dt up to 1 at the wrap. A saw
    // therefore meets in the middle: 1 - 1 = 0 just before the wrap and -1 + 1 = 0 just after it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float Oscillator(Wave wave, float phase, float dt, uint32_t& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square: {
            float v = phase < 0.5f ? 1.f : -1.f;
            v += PolyBlep(phase, dt);
            // The square also falls half a cycle in, so the same correction is applied with its
            // sign turned and its phase shifted by 0.5.
            v -= PolyBlep(std::fmod(phase + 0.5f, 1.f), dt);
            return v;
        }
        case Wave::Saw:
            return 2 * phase - 1 - PolyBlep(phase, dt);
        case Wave::Triangle:
            return 4 * std::abs(phase - 0.5f) - 1;
        case Wave::Noise:
            // The unsigned product wraps on purpose, as part of the generator. Its top 24 bits
            // divided by 2^23 give 0 up to 2, so the result lies from -1 to just under 1.
            noise = noise * 1664525u + 1013904223u;
            return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1;
    }
    return 0;
}

// A sweep from `from` to `to` (0: none), exponential, as pitch and cutoff are heard.
float Sweep(float from, float to, float t) {
    if (to <= 0 || from <= 0) return from;
    // Equal times give equal ratios: 880 to 440 passes about 622 at t = 0.5, half an octave down,
    // not 660.
    return from * std::pow(to / from, t);
}

// A missing member counts as success and leaves `out` alone, which is how a voice keeps its
// defaults. Both bounds are allowed values.
bool ReadNumber(const nlohmann::json& j, const char* name, float& out, float low, float high,
                std::string& error) {
    if (!j.contains(name)) return true;
    if (!j[name].is_number() || j[name].get<float>() < low || j[name].get<float>() > high) {
        error = std::string("'") + name + "' must be a number from " + std::to_string(low) +
                " to " + std::to_string(high);
        return false;
    }
    out = j[name].get<float>();
    return true;
}

}  // namespace

bool Voice::FromJson(const nlohmann::json& j, Voice& v, std::string& error) {
    if (!j.is_object()) {
        error = "a voice must be an object";
        return false;
    }
    static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"saw", Wave::Saw},
                                                          {"triangle", Wave::Triangle},
                                                          {"noise", Wave::Noise}};
    if (j.contains("wave")) {
        const std::string name = j["wave"].is_string() ? j["wave"].get<std::string>() : "";
        auto it = std::find_if(std::begin(kWaves), std::end(kWaves),
                               [&](const auto& w) { return name == w.first; });
        if (it == std::end(kWaves)) {
            error = "'wave' must be sine, square, saw, triangle or noise";
            return false;
        }
        v.wave = it->second;
    }
    if (!ReadNumber(j, "volume", v.volume, 0, 4, error) ||
        !ReadNumber(j, "freq", v.freq, 1, 20000, error) ||
        !ReadNumber(j, "freqEnd", v.freqEnd, 0, 20000, error) ||
        !ReadNumber(j, "detune", v.detune, 0, 100, error))
        return false;
    if (j.contains("envelope")) {
        const nlohmann::json& e = j["envelope"];
        if (!e.is_object() || !ReadNumber(e, "attack", v.attack, 0, 10, error) ||
            !ReadNumber(e, "decay", v.decay, 0, 10, error) ||
            !ReadNumber(e, "sustain", v.sustain, 0, 1, error) ||
            !ReadNumber(e, "release", v.release, 0, 10, error)) {
            // ReadNumber has already written its reason when a member is wrong, so an empty
            // `error` here means the envelope is no object. This holds as long as the caller
            // passed `error` in empty.
            if (error.empty()) error = "'envelope' must be an object";
            error = "envelope: " + error;
            return false;
        }
    }
    if (j.contains("filter")) {
        const nlohmann::json& f = j["filter"];
        // value() throws on anything but an object, so is_object() has to come first. A filter
        // without a type is refused rather than ignored.
        const std::string type = f.is_object() && f.value("type", nlohmann::json()).is_string()
                                     ? f["type"].get<std::string>()
                                     : "";
        if (type == "lowpass")
            v.filter = FilterType::Lowpass;
        else if (type == "highpass")
            v.filter = FilterType::Highpass;
        else if (type == "bandpass")
            v.filter = FilterType::Bandpass;
        else {
            error = "filter: 'type' must be lowpass, highpass or bandpass";
            return false;
        }
        if (!ReadNumber(f, "cutoff", v.cutoff, 10, 20000, error) ||
            !ReadNumber(f, "cutoffEnd", v.cutoffEnd, 0, 20000, error) ||
            !ReadNumber(f, "q", v.q, 0.1f, 20, error)) {
            error = "filter: " + error;
            return false;
        }
    }
    return true;
}

void Voice::Render(float pitch, float gate, int rate, uint32_t seed, std::vector<float>& out,
                   size_t at, bool wrap) const {
    const size_t total = static_cast<size_t>(Sounding(gate) * static_cast<float>(rate));
    const float invRate = 1.f / static_cast<float>(rate);
    // 1200 cents make an octave: a detune of 12 gives 2^0.01, about 1.007, so 440 Hz is paired
    // with about 443 Hz.
    const float detuneRatio = std::pow(2.f, detune / 1200.f);
    // The second oscillator starts a quarter cycle ahead, so the two do not begin in step.
    float phase = 0, phase2 = 0.25f;
    uint32_t noise = seed * 2654435761u + 12345u;
    float ic1 = 0, ic2 = 0;  // the filter's two integrators
    // A cutoff that does not sweep sets the filter's coefficients once, not each sample.
    const bool cutoffSweeps = cutoffEnd > 0 && cutoff > 0;
    float g = 0;
    const float k = 1 / q;
    const auto coefficients = [&](float progress) {
        // The limit keeps the argument of tan at 0.45 pi, short of pi / 2 where it has no finite
        // value. At 44100 Hz it is 19845, so even the default cutoff of 20000 is lowered.
        const float fc = std::min(Sweep(cutoff, cutoffEnd, progress), 0.45f * rate);
        g = std::tan(std::numbers::pi_v<float> * fc * invRate);
    };
    if (!cutoffSweeps) coefficients(0);
    // With attack 0.01, decay 0.1 and sustain 0.4, a gate of 0.005 releases from 0.5 and a gate of
    // 0.06 from 1 - 0.6 * 0.5 = 0.7.
    const float releaseFrom = [&] {
        // The level the envelope has when the gate closes, so a short note releases smoothly.
        if (gate < attack) return attack > 0 ? gate / attack : 1.f;
        if (decay > 0 && gate < attack + decay) return 1 - (1 - sustain) * (gate - attack) / decay;
        return sustain;
    }();
    for (size_t i = 0; i < total; ++i) {
        const float t = static_cast<float>(i) * invRate;
        float level;
        // The gate is tested first, so the release takes over even in the middle of the attack or
        // decay. An attack of 0 never reaches its division, because t is not below 0.
        if (t >= gate)
            level = release > 0 ? releaseFrom * (1 - (t - gate) / release) : 0;
        else if (t < attack)
            level = t / attack;
        else if (decay > 0 && t < attack + decay)
            level = 1 - (1 - sustain) * (t - attack) / decay;
        else
            level = sustain;
        const float progress = static_cast<float>(i) / static_cast<float>(total);
        const float f = Sweep(freq, freqEnd, progress) * pitch;
        // Pitch can lift the frequency past half the sample rate; the step is held at half a cycle
        // per sample.
        const float dt = std::min(f * invRate, 0.5f);
        float s = Oscillator(wave, phase, dt, noise);
        phase = std::fmod(phase + dt, 1.f);
        if (detune > 0) {
            const float dt2 = std::min(dt * detuneRatio, 0.5f);
            // Halving the sum keeps the pair within the range of one oscillator. For noise both
            // calls advance the same state, so two successive values are averaged.
            s = 0.5f * (s + Oscillator(wave, phase2, dt2, noise));
            phase2 = std::fmod(phase2 + dt2, 1.f);
        }
        if (filter != FilterType::None) {
            // A state-variable filter in its trapezoidal form: stable at any cutoff.
            if (cutoffSweeps) coefficients(progress);
            const float a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
            const float v3 = s - ic2;
            const float v1 = a1 * ic1 + a2 * v3;
            const float v2 = ic2 + a2 * ic1 + a3 * v3;
            // The integrators move on only after v1 and v2 were taken from their old values;
            // updating them earlier would feed the new state into the same sample.
            ic1 = 2 * v1 - ic1;
            ic2 = 2 * v2 - ic2;
            s = filter == FilterType::Lowpass    ? v2
                : filter == FilterType::Bandpass ? v1
                                                 : s - k * v1 - v2;
        }
        size_t where = at + i;
        // `out` is never resized, so the caller gives it its full length. In a loop of 1000
        // samples, a note at 900 puts its sample 150 at 1050 % 1000 = 50, and a note longer than
        // the loop goes round again. Without `wrap` positions only grow, so nothing later could
        // fit.
        if (where >= out.size()) {
            if (!wrap) break;
            where %= out.size();
        }
        // Adding lets notes overlap. The sum is not clipped here and may pass full scale.
        out[where] += s * level * volume;
    }
}

}  // namespace nk
