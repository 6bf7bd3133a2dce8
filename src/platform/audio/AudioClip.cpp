/*
 * Turns the bytes of a sound asset into 16-bit samples. The registered loader picks the path by
 * the first four bytes: a RIFF header goes to the WAV reader, anything else is rendered as a JSON
 * recipe. Both paths build a fresh clip and hand it out only once it is complete; on failure they
 * return null and put a message naming the clip in `why`.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "platform/assets/AssetSystem.h"
#include "platform/audio/SoundSynth.h"

namespace nk {

namespace {

// Goes from the last byte down, so 44 AC 00 00 gives 0xAC44 = 44100. The caller must make sure
// that `bytes` bytes exist at `at`.
uint32_t ReadLe(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string key, const std::string& bytes,
                                                    std::string& why) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        why = "audio clip '" + key + "' is not a WAV file";
        return nullptr;
    }
    // `key` is moved from here on, so later messages use `clip->key`.
    auto clip = std::make_shared<AudioClip>();
    clip->key = std::move(key);
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = ReadLe(bytes, at + 4, 4);
        const size_t body = at + 8;
        // Compared by subtraction, as `body + size` could wrap where size_t has 32 bits; the loop
        // condition keeps `body` within the file.
        if (size > bytes.size() - body) {
            why = "audio clip '" + clip->key + "': chunk '" + id + "' runs past the end";
            return nullptr;
        }
        if (id == "fmt ") {
            // The size test comes first, which keeps the read at offset 14 inside the chunk.
            if (size < 16 || ReadLe(bytes, body, 2) != 1 || ReadLe(bytes, body + 14, 2) != 16) {
                why = "audio clip '" + clip->key + "' is not 16-bit PCM";
                return nullptr;
            }
            clip->channels = static_cast<int>(ReadLe(bytes, body + 2, 2));
            clip->sampleRate = static_cast<int>(ReadLe(bytes, body + 4, 4));
            // Refusing zero channels also keeps `frameBytes` below from being zero.
            if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate < 8000 ||
                clip->sampleRate > 192000) {
                why = "audio clip '" + clip->key + "' has " + std::to_string(clip->channels) +
                      " channels at " + std::to_string(clip->sampleRate) + " Hz";
                return nullptr;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                why = "audio clip '" + clip->key + "' has its samples before its format";
                return nullptr;
            }
            const size_t frameBytes = 2 * static_cast<size_t>(clip->channels);
            // Only whole frames are kept: 10 bytes of stereo make 10 / 4 = 2 frames, so 4 samples,
            // and the last 2 bytes are dropped.
            clip->samples.resize(size / frameBytes * clip->channels);
            // WAV is little-endian, as is every machine the game runs on.
            std::memcpy(clip->samples.data(), bytes.data() + body, clip->samples.size() * 2);
            return clip;
        }
        // A chunk of 5 bytes at 44 puts the next header at 50, not 49.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    why = "audio clip '" + clip->key + "' has no samples";
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::FromRecipe(std::string key, const std::string& json,
                                                       std::string& why) {
    // With exceptions off, bad JSON comes back as a discarded value.
    const nlohmann::json recipe = nlohmann::json::parse(json, nullptr, false);
    if (recipe.is_discarded()) {
        why = "audio clip '" + key + "' is neither a WAV file nor a sound's JSON";
        return nullptr;
    }
    std::vector<float> rendered;
    if (!RenderSound(recipe, rendered, why)) {
        why = "audio clip '" + key + "': " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->key = std::move(key);
    clip->sampleRate = kSoundRate;
    clip->channels = 1;
    clip->samples.resize(rendered.size());
    std::transform(rendered.begin(), rendered.end(), clip->samples.begin(), ToPcm16);
    return clip;
}

void AudioClip::RegisterLoader() {
    AssetSystem::RegisterLoader<AudioClip>(
        "audio-clip", [](const std::string& key, const std::string& bytes, std::string& why) {
            // A file shorter than four bytes simply compares unequal and goes on to the JSON
            // parser.
            return bytes.compare(0, 4, "RIFF") == 0 ? FromWav(key, bytes, why)
                                                    : FromRecipe(key, bytes, why);
        });
}

}  // namespace nk
