// nk_sound IN.json OUT.wav: renders one sound of content/sounds/ to a WAV file, to listen to
// it as the game will play it (the game renders the recipe itself when the clip loads).

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "WavFile.h"
#include "platform/audio/SoundSynth.h"

namespace {

const char kUsage[] = "usage: nk_sound IN.json OUT.wav\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json sound = nlohmann::json::parse(text.str(), nullptr, false);
    std::vector<float> samples;
    std::string error = in ? "" : "cannot read the file";
    if (!error.empty() || sound.is_discarded()) {
        std::cerr << "nk_sound: " << argv[1] << ": " << (error.empty() ? "not JSON" : error)
                  << "\n";
        return 1;
    }
    if (!nk::RenderSound(sound, samples, error)) {
        std::cerr << "nk_sound: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << nk::tools::EncodeWav(samples);
    if (!out.flush()) {
        std::cerr << "nk_sound: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
