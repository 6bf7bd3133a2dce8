/*
 * Drives an AudioManager in a running engine and checks its ring of effect players, the music
 * cross-fade, the clip cache and the saved mute and vibration switches. Tests make their own
 * manager once the clips and any settings file are in place, then step frames by hand, because
 * loads arrive and fades move as frames run. Events act during Dispatch, so their results are read
 * back with no frame between. The settings are a text file in a temporary folder, which lets a
 * test compare exactly what was saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "audio/AudioFixture.h"
#include "core/SceneType.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"

using namespace Core;
namespace fs = std::filesystem;

namespace {

class AudioManagerTest : public test::AudioFixture {
protected:
    AudioManagerTest() {
        for (const char* key : {"music_a", "music_b", "hit", "step", "shot"}) AddClip(key);
    }
    std::string SettingsPath() const { return data.path() + "GameData/audio.typ"; }
    void WriteSettings(const std::string& text) {
        fs::create_directories(data.path() + "GameData");
        std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << text;
    }
    std::optional<std::string> SettingsText() { return res->LoadLocalFile("audio", ".typ"); }
    // Plays each clip once and lets the loads arrive, so later plays take the cached clip.
    void Warm(AudioManager& audio, std::initializer_list<const char*> keys) {
        for (const char* key : keys) audio.PlayAudio(key);
        Frames(1);
        // The warm-up plays moved the ring on by one each; back at 0, the next play takes
        // audioSources[0] again.
        audio.playIndex = 0;
    }
};

// With ten players, plays one to ten take players 0 to 9 and the eleventh wraps round to 0,
// leaving playIndex at 1. The clips are warmed first so that each play sets its clip at once and
// can be checked before a frame passes.
TEST_F(AudioManagerTest, ElevenSoundsUseTheRingInOrderAndTheEleventhCutsOffTheFirst) {
    AudioManager& audio = MakeAudioManager();
    ASSERT_EQ(audio.audioSources.size(), 10u);
    Warm(audio, {"hit", "step", "shot"});

    audio.PlayAudio("hit");
    for (int i = 1; i < 10; ++i) audio.PlayAudio("step");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(KeyOf(audio.audioSources[i]), i == 0 ? "hit" : "step") << "player " << i;
        EXPECT_TRUE(audio.audioSources[i]->isPlaying()) << "player " << i;
    }
    Frames(1);
    EXPECT_GT(audio.audioSources[0]->time(), 0);

    audio.PlayAudio("shot");
    EXPECT_EQ(KeyOf(audio.audioSources[0]), "shot") << "the first sound is cut off";
    EXPECT_EQ(audio.audioSources[0]->time(), 0);
    EXPECT_TRUE(audio.audioSources[0]->isPlaying());
    EXPECT_EQ(KeyOf(audio.audioSources[1]), "step");
    EXPECT_EQ(audio.playIndex, 1);
}

// The new track rises over one second of scaled frame time (here two seconds of frames at
// half speed) while the old one falls, both towards the music volume.
TEST_F(AudioManagerTest, ASecondTrackCrossFadesOverOneSecondOfScaledTime) {
    AudioManager& audio = MakeAudioManager();
    audio.MusicVolume(0.8f);
    audio.PlayeMusic("music_a");
    Frames(70);
    const nk::Ref<nk::AudioSource> first = audio.musicSources[0];
    ASSERT_EQ(KeyOf(first), "music_a");
    EXPECT_FLOAT_EQ(first->volume(), 0.8f);

    engine.clock().SetTimeScale(0.5f);
    audio.PlayeMusic("music_b");
    const nk::Ref<nk::AudioSource> second = audio.musicSources[0];
    EXPECT_EQ(audio.musicSources[1], first) << "the lists swap at once";
    EXPECT_EQ(second->volume(), 0);
    // 60 frames at half speed are 0.5 scaled seconds, half the fade: 0.8 falls to 0.4 while 0
    // rises to 0.4. One frame moves a volume by 0.8 / 120, about 0.007, so the tolerance of 0.02
    // allows for a start a frame or two late.
    Frames(60);
    EXPECT_NEAR(first->volume(), 0.4f, 0.02f);
    EXPECT_NEAR(second->volume(), 0.4f, 0.02f);
    EXPECT_TRUE(first->isPlaying()) << "the old track plays on while it fades";
    EXPECT_TRUE(second->isPlaying());
    // 125 frames in all, about 1.04 scaled seconds, bring both fades past their end.
    Frames(65);

    EXPECT_EQ(KeyOf(second), "music_b");
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(second->loop());
    EXPECT_FLOAT_EQ(second->volume(), 0.8f);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(first->clip(), nullptr);
    EXPECT_EQ(Schedules::Instance->timerList().size(), 0u) << "both fades have ended";
}

// A change of track while the last change still fades must not let the earlier fade-out,
// which has since been handed the new track's player, stop the new track.
TEST_F(AudioManagerTest, ATrackChangedAgainMidFadeKeepsPlaying) {
    AudioManager& audio = MakeAudioManager();
    audio.PlayeMusic("music_a");
    // 30 frames are half a second, so music_a is still on its way up when music_b replaces it; the
    // 130 after that, over two seconds, outlast every fade.
    Frames(30);
    audio.PlayeMusic("music_b");
    Frames(130);
    EXPECT_EQ(KeyOf(audio.musicSources[0]), "music_b");
    EXPECT_TRUE(audio.musicSources[0]->isPlaying());
    EXPECT_FLOAT_EQ(audio.musicSources[0]->volume(), 1);
    EXPECT_FALSE(audio.musicSources[1]->isPlaying());
    EXPECT_EQ(audio.musicSources[1]->clip(), nullptr);
}

// 1.7 is kept as 1, -0.5 as 0 and 0.25 as it is. The players have no clip here, so a volume has to
// reach idle players too, not just those that sound.
TEST_F(AudioManagerTest, VolumesAreClampedAndReachEveryPlayerOfTheirGroup) {
    AudioManager& audio = MakeAudioManager();
    for (float asked : {1.7f, -0.5f, 0.25f}) {
        const float kept = std::clamp(asked, 0.f, 1.f);
        audio.MusicVolume(asked);
        audio.SoundVolume(asked);
        EXPECT_EQ(audio.MusicVolume(), kept) << asked;
        EXPECT_EQ(audio.SoundVolume(), kept) << asked;
        for (const auto& player : audio.musicSources) EXPECT_EQ(player->volume(), kept);
        for (const auto& player : audio.audioSources) EXPECT_EQ(player->volume(), kept);
    }
    EXPECT_FALSE(fs::exists(SettingsPath())) << "volumes are not saved";
}

TEST_F(AudioManagerTest, ASceneChangeKeepsOnlyTheCurrentMusicCached) {
    AudioManager& audio = MakeAudioManager();
    nk::AssetSystem& assets = engine.Use<nk::AssetSystem>();
    audio.PlayeMusic("music_a");
    audio.PlayAudio("hit");
    Frames(70);
    // Holding both clips keeps their addresses from being reused, so the pointer comparisons
    // further down can tell a cached clip from one loaded again.
    const std::shared_ptr<const nk::AudioClip> music = audio.musicSources[0]->clip();
    const std::shared_ptr<const nk::AudioClip> hit = audio.audioSources[0]->clip();
    ASSERT_TRUE(music && hit);

    EventManager::Instance().Dispatch(EventType::SceneLoadBefore, SceneType::Level);
    EXPECT_EQ(audio.clipsDict.size(), 1u);
    EXPECT_EQ(audio.clipsDict.count("music_a"), 1u);
    EXPECT_TRUE(assets.IsCached(music.get()));
    EXPECT_FALSE(assets.IsCached(hit.get())) << "the effect went back to the asset system";
    Frames(5);
    EXPECT_TRUE(audio.musicSources[0]->isPlaying());
    EXPECT_EQ(audio.musicSources[0]->clip(), music);

    // The first hit took player 0, so this one goes to player 1, whose clip stays null until the
    // load arrives in the next frame.
    audio.PlayAudio("hit");
    EXPECT_EQ(audio.audioSources[1]->clip(), nullptr) << "not cached: it is loading";
    Frames(1);
    EXPECT_EQ(KeyOf(audio.audioSources[1]), "hit");
    EXPECT_NE(audio.audioSources[1]->clip(), hit) << "read from its file again";
    EXPECT_TRUE(audio.audioSources[1]->isPlaying());
}

// Several plays of a clip before it arrives load it several times; the cache still keeps it
// once, so a scene change gives it back to the asset system completely.
TEST_F(AudioManagerTest, ReleasingGivesEveryClipBackOnce) {
    AudioManager& audio = MakeAudioManager();
    nk::AssetSystem& assets = engine.Use<nk::AssetSystem>();
    audio.PlayeMusic("music_a");
    // These take players 0, 1 and 2 before a frame lets any load arrive, so the clip read from
    // player 2 belongs to the last play.
    for (int i = 0; i < 3; ++i) audio.PlayAudio("hit");
    Frames(1);
    const std::shared_ptr<const nk::AudioClip> music = audio.musicSources[0]->clip();
    const std::shared_ptr<const nk::AudioClip> hit = audio.audioSources[2]->clip();
    ASSERT_TRUE(music && hit);

    EventManager::Instance().Dispatch(EventType::SceneLoadBefore, SceneType::Level);
    EXPECT_FALSE(assets.IsCached(hit.get()));

    audio.Release();
    EXPECT_TRUE(audio.clipsDict.empty());
    EXPECT_FALSE(assets.IsCached(music.get()));
    for (const auto& player : audio.musicSources) EXPECT_EQ(player->clip(), nullptr);
    for (const auto& player : audio.audioSources) EXPECT_EQ(player->clip(), nullptr);
    EXPECT_EQ(engine.Use<nk::AudioSystem>().playingCount(), 0u);
}

// One key has no content at all, the other has content that is not a wave file. Each is asked for
// once as music and once as an effect, hence two log lines per key. The failed effects still use
// up players 0 and 1, so hit lands on player 2.
TEST_F(AudioManagerTest, AClipThatDoesNotLoadPlaysNothing) {
    content.Add("broken", "audio-clip", "not a wave file");
    AudioManager& audio = MakeAudioManager();
    for (const char* key : {"nowhere", "broken"}) {
        nk::LogCapture log;
        audio.PlayeMusic(key);
        audio.PlayAudio(key);
        Frames(3);
        EXPECT_EQ(log.Count(key), 2) << "the asset system's line for each load";
        EXPECT_TRUE(audio.clipsDict.empty()) << key;
        EXPECT_EQ(engine.Use<nk::AudioSystem>().playingCount(), 0u) << key;
    }
    audio.PlayAudio("hit");
    Frames(1);
    EXPECT_TRUE(audio.audioSources[2]->isPlaying()) << "the ring moved on past the failures";
}

TEST_F(AudioManagerTest, MutedSoundWithoutVibrationIsReadAtGameInitedAndTheFileKept) {
    nk::Device& device = engine.Use<nk::Device>();
    device.SetPlatformForTests(nk::RuntimePlatform::Android);
    auto bridge = std::make_unique<nk::DesktopGameCoreBridge>();
    // Taken before the move below empties the unique_ptr; it is valid only while the device keeps
    // the bridge.
    nk::DesktopGameCoreBridge* motor = bridge.get();
    device.SetGameCoreForTests(std::move(bridge));
    WriteSettings("True_False");
    AudioManager& audio = MakeAudioManager();
    EXPECT_FALSE(audio.MusicMute()) << "nothing is read before start-up ends";

    EventManager::Instance().Dispatch(EventType::GameInited);
    EXPECT_TRUE(audio.MusicMute());
    EXPECT_TRUE(audio.SoundMute());
    for (const auto& player : audio.musicSources) EXPECT_TRUE(player->mute());
    for (const auto& player : audio.audioSources) EXPECT_TRUE(player->mute());
    EXPECT_FALSE(audio.Shake());
    audio.MonitorShake(40);
    EXPECT_EQ(motor->vibrateCount(), 0);
    EXPECT_EQ(SettingsText(), "True_False");

    audio.Shake(true);
    // The order in the file is music, vibration, effects: the first save turns the two-part text
    // into three parts, with the effects' mute written out.
    EXPECT_EQ(SettingsText(), "True_True_True");
    audio.MonitorShake(40);
    EXPECT_EQ(motor->vibrateCount(), 1);
    EXPECT_EQ(motor->lastVibrateMs(), 40);
    audio.MusicMute(false);
    EXPECT_EQ(SettingsText(), "False_True_True");
    EXPECT_FALSE(audio.musicSources[1]->mute());
    EXPECT_TRUE(audio.SoundMute()) << "the music switch alone leaves the effects";
    audio.SoundMute(false);
    EXPECT_EQ(SettingsText(), "False_True_True") << "the effects' mute is not saved by itself";
    audio.SaveSettings();
    EXPECT_EQ(SettingsText(), "False_True_False");
}

// Whatever the file holds, loading never crashes and never writes it; a switch that
// cannot be read keeps its default (sound on, vibration on), with one warning. A file of
// two parts (music, vibration) predates the sound switch: its music switch mutes both.
TEST_F(AudioManagerTest, SettingsTextsThatCannotBeReadKeepTheDefaults) {
    // The expected state after loading the text: muted is the music switch, and shake is true when
    // vibration is on. warns stands for a single line for the whole file, however many parts are
    // bad, as in "_" where both are empty.
    struct Case {
        const char* text;
        bool muted;
        bool shake;
        bool warns;
        bool soundMuted;
    };
    // The words match whatever their letter case, and space around the text is ignored. "True_"
    // mutes both groups, keeps vibration on and warns; "False_True_maybe" warns and leaves the
    // effects sounding; a fourth part warns, but the first three are still taken. An empty text
    // gives the defaults without a warning, while "1_0" gives them with one.
    const std::vector<Case> cases = {
        {"", false, true, false, false},
        {"false_FALSE", false, false, false, false},
        {"TRUE_true", true, true, false, true},
        {" True_False\n", true, false, false, true},
        {"True", true, true, true, true},
        {"yes_False", false, false, true, false},
        {"True_", true, true, true, true},
        {"_", false, true, true, false},
        {"True_False_False", true, false, false, false},
        {"False_True_True", false, true, false, true},
        {"False_True_maybe", false, true, true, false},
        {"True_False_True_True", true, false, true, true},
        {"1_0", false, true, true, false},
    };
    AudioManager& audio = MakeAudioManager();
    for (const Case& c : cases) {
        WriteSettings(c.text);
        // One manager serves all the cases, so each starts from the defaults and not from what the
        // last one loaded. The shake field and the music players are set directly because Shake
        // and MusicMute save, which would overwrite the text just written; SoundMute does not
        // save.
        audio.shake = true;
        for (const auto& player : audio.musicSources) player->SetMute(false);
        audio.SoundMute(false);
        nk::LogCapture log;
        EventManager::Instance().Dispatch(EventType::GameInited);
        EXPECT_EQ(audio.MusicMute(), c.muted) << '"' << c.text << '"';
        EXPECT_EQ(audio.SoundMute(), c.soundMuted) << '"' << c.text << '"';
        EXPECT_EQ(audio.Shake(), c.shake) << '"' << c.text << '"';
        EXPECT_EQ(log.Count("audio.typ"), c.warns ? 1 : 0) << '"' << c.text << '"';
        EXPECT_EQ(SettingsText(), c.text) << "loading does not write the file";
    }

    fs::remove(SettingsPath());
    EventManager::Instance().Dispatch(EventType::GameInited);
    EXPECT_FALSE(fs::exists(SettingsPath())) << "a missing file stays missing";

    // A directory in the file's place makes the read itself fail. shake is set to false
    // beforehand, so a fall back to the default of true would show.
    fs::create_directories(SettingsPath());
    audio.shake = false;
    nk::LogCapture log;
    EventManager::Instance().Dispatch(EventType::GameInited);
    EXPECT_FALSE(audio.Shake()) << "an unreadable file changes nothing";
    EXPECT_EQ(log.Count("cannot read local file"), 1);
    EXPECT_TRUE(fs::is_directory(SettingsPath()));
}

// The second manager must go without clearing Instance or taking the first one's listeners with
// it. The cache growing to one clip shows that the first still plays; its emptying on the scene
// event shows that it still listens, and with no music playing no clip is spared.
TEST_F(AudioManagerTest, ASecondManagerRemovesItsObjectAndTheFirstOutlivesSceneLoads) {
    AudioManager& first = MakeAudioManager();
    nk::Ref<nk::GameObject> second(&MakeAudioManager().gameObject());
    EXPECT_EQ(AudioManager::Instance, &first);
    EXPECT_TRUE(engine.scene().IsPersistent(first.gameObject()));
    std::vector<nk::AudioSource*> players;
    first.gameObject().GetComponents(players);
    EXPECT_EQ(players.size(), 12u) << "two for music, ten for effects";
    Frames(1);
    EXPECT_FALSE(second) << "destroyed at the end of the frame";
    EXPECT_EQ(AudioManager::Instance, &first);

    first.PlayAudio("hit");
    Frames(1);
    EXPECT_EQ(first.clipsDict.size(), 1u) << "the survivor still listens and plays";
    EventManager::Instance().Dispatch(EventType::SceneLoadBefore, SceneType::Level);
    EXPECT_TRUE(first.clipsDict.empty());
}

}  // namespace
