/*
 * Builds a whole WAV file in memory: a 44-byte header, then each sample passed through ToPcm16 and
 * stored as two little-endian bytes.
 */
#include "WavFile.h"

#include <cstdint>

#include "platform/audio/SoundSynth.h"

namespace nk::tools {

std::string EncodeWav(const std::vector<float>& samples) {
    std::string out;
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // Counts the bytes after this field: 36 of header plus the samples, so 100 samples give 236.
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kSoundRate, 4);
    put(kSoundRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (float s : samples) put(static_cast<uint16_t>(ToPcm16(s)), 2);
    return out;
}

}  // namespace nk::tools
