/*
 * Assembles RIFF data from the inside out: PutLe writes the little-endian numbers, Chunk frames a
 * body, and Riff wraps chunks the caller has already joined in file order. Tone puts these
 * together into a complete 16-bit file.
 */
#pragma once
// WAV files built in memory, so that tests can shape every chunk.

#include <cstdint>
#include <string>
#include <vector>

namespace nk::test {

inline void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    // The size leaves out the pad byte added below: a 3-byte body records 3 but takes up 4.
    PutLe(out, static_cast<uint32_t>(body.size()), 4);
    out += body;
    if (body.size() & 1) out += '\0';
    return out;
}

inline std::string FormatChunk(int channels, int rate, int bits = 16, int format = 1) {
    std::string body;
    PutLe(body, format, 2);
    PutLe(body, channels, 2);
    PutLe(body, rate, 4);
    // At 44100 Hz, 2 channels and 16 bits this is 176400 bytes a second, and the next field is 4
    // bytes a frame.
    PutLe(body, rate * channels * bits / 8, 4);
    PutLe(body, channels * bits / 8, 2);
    PutLe(body, bits, 2);
    return Chunk("fmt ", body);
}

inline std::string DataChunk(const std::vector<int16_t>& samples) {
    std::string body;
    for (int16_t s : samples) PutLe(body, static_cast<uint16_t>(s), 2);
    return Chunk("data", body);
}

inline std::string Riff(const std::string& chunks) {
    std::string out = "RIFF";
    // The extra 4 counts "WAVE"; the 8 bytes before it are left out.
    PutLe(out, static_cast<uint32_t>(chunks.size() + 4), 4);
    return out + "WAVE" + chunks;
}

// `seconds` of a quiet square wave, mono.
inline std::string Tone(int rate, float seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 3000 : -3000;
    return Riff(FormatChunk(1, rate) + DataChunk(samples));
}

}  // namespace nk::test
