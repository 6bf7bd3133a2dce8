/*
 * Checks audio clips at three levels: WAV bytes parsed straight from memory, clips loaded through
 * a catalogue, and the clips of the built content. The parsing tests put files together from
 * single chunks, so one property can be wrong at a time, and match the reason given for a refusal.
 * The catalogue test asks for everything first and then runs one frame, in which the callbacks
 * must arrive. The content folder is a static setting, so the tests that set it clear it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/ContentFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/WavBytes.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

using namespace nk;
using namespace nk::test;

// "abc" is three bytes, so one pad byte follows it to keep chunks on even offsets. A reader that
// went by the stated size alone would look for the next chunk one byte too early.
TEST(AudioClipWav, ReadsMonoAndStereoPastOtherChunks) {
    std::string why;
    // A list chunk of odd size before the samples: its pad byte must be skipped.
    auto mono = AudioClip::FromWav(
        "beep", Riff(FormatChunk(1, 22050) + Chunk("LIST", "abc") + DataChunk({1, -2, 3, 32767})),
        why);
    ASSERT_TRUE(mono) << why;
    EXPECT_EQ(mono->key, "beep");
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 22050);
    EXPECT_EQ(mono->samples, (std::vector<int16_t>{1, -2, 3, 32767}));

    // Stereo samples are interleaved, so 44100 * 2 values make 44100 frames, which is one second
    // at 44100 Hz.
    std::vector<int16_t> frames(44100 * 2, -7);
    auto stereo = AudioClip::FromWav("pair", Riff(FormatChunk(2, 44100) + DataChunk(frames)), why);
    ASSERT_TRUE(stereo) << why;
    EXPECT_EQ(stereo->frames(), 44100u);
    EXPECT_FLOAT_EQ(stereo->length(), 1.f);
}

TEST(AudioClipWav, RejectsWhatThePlayersCannotUse) {
    const std::string samples = DataChunk({1, 2});
    // Cut after the file is put together, so the headers still promise four bytes of samples while
    // only three are left.
    std::string truncated = Riff(FormatChunk(1, 44100) + samples);
    truncated.resize(truncated.size() - 1);
    // `says` is a piece of the expected reason. Checking it makes sure each file is refused for
    // its own fault and not for some other one.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"text", "hello, this is no sound", "not a WAV"},
        {"8-bit", Riff(FormatChunk(1, 44100, 8) + samples), "16-bit PCM"},
        {"float", Riff(FormatChunk(1, 44100, 16, 3) + samples), "16-bit PCM"},
        {"three channels", Riff(FormatChunk(3, 44100) + samples), "3 channels"},
        {"rate 0", Riff(FormatChunk(1, 0) + samples), "0 Hz"},
        {"samples first", Riff(samples + FormatChunk(1, 44100)), "before its format"},
        {"truncated", truncated, "past the end"},
        {"no samples", Riff(FormatChunk(1, 44100)), "no samples"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so the reason of an earlier one cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(AudioClip::FromWav("bad", c.bytes, why)) << c.name;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    }
}

TEST(AudioClipAsset, LoadsFromTheCatalogueAndIntoAPlayerTemplate) {
    ContentFixture content;
    content.WriteFile("sounds/beep.wav", Tone(44100, 0.5f));
    content.WriteFile("sounds/broken.wav", "RIFF");
    content.WriteFile("sounds/chirp.json", R"({"length": 0.25, "layers": [{"wave": "sine"}]})");
    content.WriteFile("sounds/organ.json", R"({"length": 0.25, "layers": [{"wave": "organ"}]})");
    // Written by hand because the fixture's Add gives every file the ending ".json", and two of
    // these clips are WAV files. Both kinds share the type "audio-clip".
    nlohmann::json assets = nlohmann::json::array(
        {{{"key", "beep"}, {"type", "audio-clip"}, {"file", "sounds/beep.wav"}},
         {{"key", "broken"}, {"type", "audio-clip"}, {"file", "sounds/broken.wav"}},
         {{"key", "chirp"}, {"type", "audio-clip"}, {"file", "sounds/chirp.json"}},
         {{"key", "organ"}, {"type", "audio-clip"}, {"file", "sounds/organ.json"}},
         {{"key", "Radio"}, {"type", "template"}, {"file", "templates/Radio.json"}}});
    content.WriteFile("catalog.json", nlohmann::json{{"assets", assets}}.dump());
    content.WriteFile("templates/Radio.json", R"({"name": "Radio", "components": [
        {"type": "AudioSource", "fields": {"clip": {"asset": "beep"}, "loop": true,
                                           "volume": 3}}]})");
    AssetSystem::SetContentDir(content.dir());
    RegisterAudioComponents();

    Engine engine;
    AssetSystem& assets_ = engine.Use<AssetSystem>();
    // Starts as a real clip, so finding null later proves that the callback stored it. The organ
    // clip below starts the same way.
    std::shared_ptr<const AudioClip> beep, broken = std::make_shared<AudioClip>();
    bool brokenArrived = false;
    assets_.Load<AudioClip>("beep", "", [&](auto clip) { beep = clip; });
    assets_.Load<AudioClip>("broken", "", [&](auto clip) {
        broken = clip;
        brokenArrived = true;
    });
    std::shared_ptr<const AudioClip> chirp, organ = std::make_shared<AudioClip>();
    assets_.Load<AudioClip>("chirp", "", [&](auto clip) { chirp = clip; });
    assets_.Load<AudioClip>("organ", "", [&](auto clip) { organ = clip; });
    GameObject* radio = nullptr;
    assets_.InstantiateAsync("Radio", "", nullptr, [&](GameObject* o) { radio = o; });
    // Opened after the requests but before the frame, so the message about the organ must be
    // logged while the frame runs.
    LogCapture log;
    engine.Frame(1 / 60.f);
    AssetSystem::SetContentDir("");

    // A recipe is rendered as it loads: mono at the synthesiser's rate, up to its peak.
    ASSERT_TRUE(chirp);
    EXPECT_EQ(chirp->channels, 1);
    EXPECT_EQ(chirp->sampleRate, kSoundRate);
    EXPECT_FLOAT_EQ(chirp->length(), 0.25f);
    // The loudest sample lands exactly on the 16-bit value of 0.89, just short of full scale.
    EXPECT_EQ(*std::max_element(chirp->samples.begin(), chirp->samples.end()), ToPcm16(0.89f));
    EXPECT_FALSE(organ);
    // Layers are counted from 1 in this message: the recipe has a single layer.
    EXPECT_TRUE(log.Contains("audio clip 'organ': layer 1: 'wave' must be"));

    ASSERT_TRUE(beep);
    EXPECT_FLOAT_EQ(beep->length(), 0.5f);
    EXPECT_TRUE(brokenArrived);
    EXPECT_FALSE(broken) << "a file that is no WAV arrives as null";
    ASSERT_TRUE(radio);
    auto* source = radio->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    // Comparing shared pointers compares addresses, so a second copy with equal samples would fail
    // here.
    EXPECT_EQ(source->clip(), beep) << "the template's clip is the cached asset";
    EXPECT_TRUE(source->loop());
    // The template asks for 3, which is brought down to 1 rather than refused.
    EXPECT_EQ(source->volume(), 1) << "a template's volume is held to 0..1 too";
}

TEST(AudioClipAsset, TheGameClipsComeWithTheBuiltContent) {
    AssetSystem::SetContentDir(NK_CONTENT_DIR);
    RegisterAudioComponents();
    Engine engine;
    for (const char* key : {"bgm4", "button_click", "attack_knife2", "player_death", "player_walk",
                            "what_voice", "attack_gun", "attack_gun_boss"}) {
        // LoadNow hands back the clip directly, so no frame has to run here.
        auto clip = engine.Use<AssetSystem>().LoadNow<AudioClip>(key);
        ASSERT_TRUE(clip) << key;
        EXPECT_EQ(clip->sampleRate, 44100) << key;
        // Guards against clips that load but hold next to nothing: 0.05 s is 2205 frames at 44100
        // Hz.
        EXPECT_GT(clip->length(), 0.05f) << key;
    }
    AssetSystem::SetContentDir("");
}
