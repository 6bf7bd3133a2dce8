/*
 * Tests how audio sources drive the output, with no sound device involved. A recording output
 * turns each call it gets into a line of text, and the tests compare those lines with the state
 * the source reports. Time moves only when a test runs frames of a quarter second, so positions
 * and clip ends can be stated exactly. The list of calls belongs to the fixture and must outlive
 * the engine that writes to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

using namespace nk;

namespace {

// What reaches the output, one line a call ("start 0 loop", "gain 1 0.5", "stop 0").
class RecordingOutput final : public AudioOutput {
public:
    explicit RecordingOutput(std::vector<std::string>& calls) : calls_(calls) {}
    const char* name() const override { return "recording"; }
    void Start(int voice, const std::shared_ptr<const AudioClip>&, bool loop) override {
        calls_.push_back("start " + std::to_string(voice) + (loop ? " loop" : " once"));
    }
    void Stop(int voice) override { calls_.push_back("stop " + std::to_string(voice)); }
    void SetGain(int voice, float gain) override {
        // Two fixed decimals give one spelling for each gain, so 0.5 is always recorded as "0.50"
        // and the lines can be compared as text.
        char text[32];
        snprintf(text, sizeof text, "gain %d %.2f", voice, gain);
        calls_.push_back(text);
    }

private:
    std::vector<std::string>& calls_;
};

// A silent mono clip at 1000 Hz, so the number of samples equals the length in milliseconds:
// ClipOf(2) holds 2000.
std::shared_ptr<const AudioClip> ClipOf(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->key = "clip";
    clip->sampleRate = 1000;
    clip->channels = 1;
    clip->samples.assign(static_cast<size_t>(seconds * 1000), 0);
    return clip;
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The output is swapped before any source plays, so the record starts with the first Play.
        audio.UseOutput(std::make_unique<RecordingOutput>(calls));
        object = engine.scene().CreateObject("Speaker");
        source = object->AddComponent<AudioSource>();
        source->SetClip(ClipOf(1));
    }
    void Frames(int n) {
        // A quarter is exact in binary, so four frames add up to precisely one second, the length
        // of the default clip.
        for (int i = 0; i < n; ++i) engine.Frame(0.25f);
    }
    // Hands over the calls so far and empties the list, so each comparison sees only what happened
    // since the last one.
    std::vector<std::string> Calls() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;  // outlives the engine, whose teardown still stops players
    Engine engine;
    AudioSystem& audio = engine.Use<AudioSystem>();
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AClipThatDoesNotLoopStopsWhenItsLengthHasPlayed) {
    source->Play();
    // The gain is sent before the start, so the voice begins at the right loudness.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"gain 0 1.00", "start 0 once"}));
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    EXPECT_EQ(audio.playingCount(), 0u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop 0"}));

    // Scaled time stands still here, yet four frames must still end the one-second clip.
    engine.clock().SetTimeScale(0);
    source->Play();
    Frames(4);
    EXPECT_FALSE(source->isPlaying()) << "sound keeps real time while the game is paused";
}

TEST_F(AudioSourceTest, ALoopWrapsUntilStoppedAndPlayRestarts) {
    source->SetLoop(true);
    source->Play();
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    // Five frames are 1.25 s, and wrapping at 1 s leaves 0.25.
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->SetLoop(false);
    Frames(4);
    EXPECT_TRUE(source->isPlaying()) << "looping is taken when a play starts";
    // Calling Play on a playing source starts it over and picks up the loop setting changed above,
    // so this time it ends after one second.
    source->Play();
    EXPECT_EQ(source->time(), 0);
    Frames(4);
    EXPECT_FALSE(source->isPlaying());

    source->SetLoop(true);
    source->Play();
    Frames(1);
    Calls();
    source->Stop();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop 0"})) << "a second Stop does nothing";
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMuteSilencesWithoutStopping) {
    source->SetVolume(1.5f);
    EXPECT_EQ(source->volume(), 1);
    source->SetVolume(-1);
    EXPECT_EQ(source->volume(), 0);
    source->SetVolume(0.5f);
    source->Play();
    source->SetMute(true);
    EXPECT_TRUE(source->mute());
    EXPECT_TRUE(source->isPlaying());
    // While muted, a new volume is stored but the output is sent 0.00 again; unmuting then sends
    // the stored 0.75. The SetVolume calls before Play send nothing, so the record begins with
    // 0.50.
    source->SetVolume(0.75f);
    source->SetMute(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"gain 0 0.50", "start 0 once", "gain 0 0.00",
                                                 "gain 0 0.00", "gain 0 0.75"}));
}

TEST_F(AudioSourceTest, PlayersStopWhenDisabledOrDestroyedAndGiveBackTheirVoice) {
    source->Play();
    AudioSource* second = object->AddComponent<AudioSource>();
    second->SetClip(ClipOf(2));
    second->Play();
    EXPECT_EQ(audio.playingCount(), 2u);
    Calls();

    // Disabling the object has to stop both of its sources, not just the first one.
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    EXPECT_EQ(audio.playingCount(), 0u);
    object->SetActive(true);

    second->Play();
    engine.scene().Destroy(object);
    // The frame gives the destruction time to take effect before the count is read.
    Frames(1);
    EXPECT_EQ(audio.playingCount(), 0u);
    Calls();
    auto* next = engine.scene().CreateObject("Next")->AddComponent<AudioSource>();
    next->SetClip(ClipOf(1));
    next->Play();
    // The two earlier sources used voices 0 and 1. A start on voice 1 shows reuse, where a leak
    // would have led to voice 2.
    EXPECT_EQ(Calls().back().substr(0, 7), "start 1") << "the freed voices are used again";

    next->SetClip(nullptr);
    EXPECT_FALSE(next->isPlaying()) << "changing the clip stops";
    next->Play();
    EXPECT_FALSE(next->isPlaying()) << "nothing plays without a clip";
}

}  // namespace
