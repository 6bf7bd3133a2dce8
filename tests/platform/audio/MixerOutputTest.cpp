/*
 * Checks sound output through SDL_mixer itself: first MixerOutput alone, then an AudioSource
 * player driving the device through an Engine and its AudioSystem. Both tests build their clips
 * with ToneClip and read the outcome back from SDL_mixer's own channel state. Both skip when the
 * device does not open.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerOutput.h"
#include "platform/engine/Engine.h"

using namespace nk;

namespace {

std::shared_ptr<const AudioClip> ToneClip(int rate, int channels, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->key = "tone";
    clip->sampleRate = rate;
    clip->channels = channels;
    // The cast rounds down to whole frames before the channel count is applied, so the last frame
    // is never split: 44100 Hz stereo for 5 s is 220500 frames, 441000 samples.
    clip->samples.resize(static_cast<size_t>(rate * seconds) * channels);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = (i / 40) % 2 ? 2000 : -2000;
    return clip;
}

// CTest runs this suite with SDL_AUDIODRIVER=dummy, which opens on any machine SDL runs on.
TEST(MixerOutput, PlaysConvertsAndStopsOnTheDummyDriver) {
    std::string why;
    std::unique_ptr<MixerOutput> mixer = MixerOutput::Open(why);
    if (!mixer) GTEST_SKIP() << "SDL_mixer does not open: " << why;
    EXPECT_STREQ(mixer->name(), "dummy");

    auto mono = ToneClip(22050, 1, 5);  // converted to the device's rate and channels
    auto stereo = ToneClip(44100, 2, 5);
    mixer->SetGain(3, 0.5f);
    mixer->Start(3, mono, false);
    mixer->Start(1, stereo, true);
    EXPECT_TRUE(Mix_Playing(3));
    EXPECT_TRUE(Mix_Playing(1));
    // Passing -1 reads the volume without changing it; a gain of 0.5 on the scale of 128 is 64.
    EXPECT_EQ(Mix_Volume(3, -1), MIX_MAX_VOLUME / 2);
    mixer->Start(3, stereo, false);
    EXPECT_TRUE(Mix_Playing(3)) << "a new start cuts off the old sound";
    mixer->Stop(3);
    mixer->Stop(1);
    EXPECT_FALSE(Mix_Playing(3));
    EXPECT_FALSE(Mix_Playing(1));
}

TEST(MixerOutput, ThePlayersDriveTheDeviceThroughTheSystem) {
    Engine engine;
    AudioSystem& audio = engine.Use<AudioSystem>();
    if (!audio.OpenDevice()) GTEST_SKIP() << "SDL_mixer does not open";
    auto* source = engine.scene().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(ToneClip(44100, 1, 0.5f));
    source->Play();
    EXPECT_TRUE(Mix_Playing(0));
    source->SetMute(true);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    // Three frames move engine time on by 0.75 s, past the end of the 0.5 s clip, without waiting
    // in real time.
    for (int i = 0; i < 3; ++i) engine.Frame(0.25f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(Mix_Playing(0)) << "the player's clock ends the device's sound too";
}

}  // namespace
