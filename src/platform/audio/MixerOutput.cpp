#include "platform/audio/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if NK_QUIET_ALSA
#include <alsa/asoundlib.h>
#endif

#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioClip.h"

namespace nk {

namespace {

#if NK_QUIET_ALSA
// alsa-lib writes every failed lookup of a machine without a sound card straight to stderr
// (eight lines) before SDL falls back to its dummy driver. SDL's own error says why ALSA
// could not open, and the log names the driver in use, so its lines are left unsaid.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
    // Balances the init above, so the second attempt starts the audio subsystem afresh and picks
    // up the changed driver variable.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

std::unique_ptr<MixerOutput> MixerOutput::Open(std::string& why) {
#if NK_QUIET_ALSA
    snd_lib_error_set_handler(IgnoreAlsaMessage);
#endif
    if (!OpenMixer()) {
        why = SDL_GetError();
        // No sound card: the dummy driver still mixes, so the device path keeps working.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!OpenMixer()) {
            why += std::string("; dummy driver: ") + SDL_GetError();
            return nullptr;
        }
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::unique_ptr<MixerOutput>(new MixerOutput(driver ? driver : "sdl"));
}

MixerOutput::MixerOutput(std::string driver) : driver_(std::move(driver)) {}

MixerOutput::~MixerOutput() {
    // Channels halt before their chunks are freed, and the chunks go before the mixer closes; the
    // byte buffers are released last, with the map.
    Mix_HaltChannel(-1);
    for (auto& [key, converted] : converted_) Forget(converted);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerOutput::Forget(Converted& converted) {
    if (converted.chunk) Mix_FreeChunk(converted.chunk);
    converted.chunk = nullptr;
}

Mix_Chunk* MixerOutput::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto found = converted_.find(clip.get());
    // The address alone is not enough: a new clip can be allocated where a dead one was. The weak
    // pointer tells them apart, and the loop below drops the stale entry.
    if (found != converted_.end() && found->second.clip.lock() == clip) return found->second.chunk;
    // A miss is a first play: drop what belonged to clips that are gone.
    for (auto it = converted_.begin(); it != converted_.end();) {
        if (it->second.clip.expired() || it->first == clip.get()) {
            Forget(it->second);
            it = converted_.erase(it);
        } else {
            ++it;
        }
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, static_cast<Uint8>(clip->channels), clip->sampleRate,
                          format, static_cast<Uint8>(channels), rate) < 0)
        return nullptr;
    Converted& c = converted_[clip.get()];
    c.clip = clip;
    const int length = static_cast<int>(clip->samples.size() * 2);
    // SDL converts in place, so the buffer needs room for the largest intermediate size, `len *
    // len_mult`. One second of 16-bit mono at 22050 Hz is 44100 bytes and grows to about 176400 as
    // 44100 Hz stereo.
    c.bytes.resize(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(c.bytes.data(), clip->samples.data(), static_cast<size_t>(length));
    cvt.buf = c.bytes.data();
    cvt.len = length;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        converted_.erase(clip.get());
        return nullptr;
    }
    // Cut to the final size before the chunk is made, since the chunk keeps this pointer and does
    // not copy. Without a conversion `len_cvt` is not the result's size, so `length` is used.
    c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : length));
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    return c.chunk;
}

void MixerOutput::Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    if (voice >= channels_) {
        channels_ = voice + 1;
        Mix_AllocateChannels(channels_);
    }
    if (Mix_Chunk* chunk = ChunkFor(clip)) Mix_PlayChannel(voice, chunk, loop ? -1 : 0);
}

void MixerOutput::Stop(int voice) {
    if (voice < channels_) Mix_HaltChannel(voice);
}

void MixerOutput::SetGain(int voice, float gain) {
    // Play sets the gain before Start, so the channel may have to be created here; Mix_Volume has
    // no effect on one that does not exist.
    if (voice >= channels_) {
        channels_ = voice + 1;
        Mix_AllocateChannels(channels_);
    }
    // Rounds to the nearest step of 0..128: a gain of 0.7 is 89.6 and becomes 90.
    Mix_Volume(voice, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace nk
