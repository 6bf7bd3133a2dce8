#pragma once
// The WAV file nk_sound writes a rendered sound into.

#include <string>
#include <vector>

namespace nk::tools {

// 16-bit mono PCM WAV at kSoundRate, each sample as the game's loader converts it.
std::string EncodeWav(const std::vector<float>& samples);

}  // namespace nk::tools
