/*
 * Checks the bytes of the WAV encoder, then the whole path of a sound: each recipe in the source
 * tree is rendered by the sound tool, run as a process, and the clip the engine loads under the
 * same key must equal it sample for sample.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WavFile.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ContentFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioComponents.h"
#include "platform/engine/Engine.h"

using namespace nk;

namespace {

// Binary mode keeps the bytes as they are on every platform. A file that can't be opened gives an
// empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST(SoundTool, WritesPcmWav) {
    const std::string wav = tools::EncodeWav({0.f, 1.f, -1.f, 2.f});
    // A 44-byte header, then four samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(36, 4), "data");
    auto sample = [&](int i) {
        // Puts a little-endian sample together, low byte first. The bytes go through uint8_t so
        // that a low byte of 0x80 or more isn't sign-extended over the high one: FF 7F gives
        // 0x7FFF, which is 32767.
        return static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * i]) |
                                    static_cast<uint8_t>(wav[45 + 2 * i]) << 8);
    };
    EXPECT_EQ(sample(1), 32767);
    // The scale is the same both ways, so -1 gives -32767 and not -32768.
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(3), 32767) << "clamped";
}

// The built content ships each sound as its recipe, and the clip the game loads from it holds
// the samples the tool writes for that recipe, the music among them.
TEST(SoundTool, TheGameLoadsEachRecipeAsTheToolRendersIt) {
    test::ContentFixture out;
    AssetSystem::SetContentDir(NK_CONTENT_DIR);
    RegisterAudioComponents();
    Engine engine;
    AssetSystem& assets = engine.Use<AssetSystem>();
    int sounds = 0;
    for (const auto& recipe :
         std::filesystem::directory_iterator(std::string(NK_SOURCE_DIR) + "/content/sounds")) {
        const std::string key = recipe.path().stem().string();
        SCOPED_TRACE(key);
        ++sounds;
        const AssetCatalog& catalog = assets.catalog();
        ASSERT_EQ(catalog.WithKey(key).size(), 1u);
        const AssetEntry& entry = catalog.entries()[catalog.WithKey(key).front()];
        EXPECT_EQ(entry.type, "audio-clip");
        EXPECT_EQ(entry.file, "sounds/" + key + ".json");

        const std::string wav = out.dir() + "/" + key + ".wav";
        // The single quotes keep paths with spaces whole in the shell.
        ASSERT_EQ(
            std::system(("'" NK_SOUND "' '" + recipe.path().string() + "' '" + wav + "'").c_str()),
            0);
        std::string why;
        std::shared_ptr<const AudioClip> rendered = AudioClip::FromWav(key, FileBytes(wav), why);
        ASSERT_TRUE(rendered) << why;
        std::shared_ptr<const AudioClip> loaded = assets.LoadNow<AudioClip>(key);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->sampleRate, rendered->sampleRate);
        EXPECT_EQ(loaded->channels, rendered->channels);
        EXPECT_TRUE(loaded->samples == rendered->samples);
    }
    // With an empty folder the loop would check nothing and still pass.
    EXPECT_GT(sounds, 0);
    AssetSystem::SetContentDir("");
}
