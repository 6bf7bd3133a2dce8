#pragma once
// The game's music and sound effects by clip name, and the player's switches (music, vibration,
// sound) kept in the local file "audio.typ". Music cross-fades over one second between
// two players; effects take turns on a ring of players, so the newest cuts off the oldest.
// Clips stay cached by name until the next scene change (the playing music excepted).
//
//   AudioManager::Instance->PlayeMusic("bgm4");
//   AudioManager::Instance->PlayAudio("button_click");

#include <any>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Timer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace Core {

class AudioManager : public nk::Component {
public:
    static AudioManager* Instance;
    static inline const std::string kSettingsName = "audio";
    static inline const std::string kSettingsSuffix = ".typ";
    static constexpr float kFadeInterval = 0.01f;

    static constexpr int maxAudios = 10;
    int playIndex = 0;
    float musicVolume = 1;
    float soundVolume = 1;
    bool shake = true;
    // [0] plays the current music, [1] is the spare the next track starts on.
    std::vector<nk::Ref<nk::AudioSource>> musicSources;
    std::vector<nk::Ref<nk::AudioSource>> audioSources;
    std::unordered_map<std::string, std::shared_ptr<const nk::AudioClip>> clipsDict;
    // Elapsed time of the running fade of each kind.
    float fadeOutTime = 0;
    float fadeInTime = 0;
    std::shared_ptr<Timer> fadeInTimer;
    std::shared_ptr<Timer> fadeOutTimer;

    float MusicVolume() const { return musicVolume; }
    void MusicVolume(float value);
    float SoundVolume() const { return soundVolume; }
    void SoundVolume(float value);
    bool SoundMute() const;
    // Does not save: SaveSettings (or the music or vibration switch) does.
    void SoundMute(bool value);
    bool MusicMute() const;
    // Saves the settings file.
    void MusicMute(bool value);
    bool Shake() const { return shake; }
    // Saves the settings file.
    void Shake(bool value);

    // Starts `clipName` looping on the spare player and cross-fades to it.
    void PlayeMusic(const std::string& clipName);
    // Plays `clipName` once on the next player of the ring.
    void PlayAudio(const std::string& clipName);
    // Vibrates for `time` milliseconds when vibration is switched on.
    void MonitorShake(int time);
    // Stops every player and gives every cached clip back to the asset system.
    void Release();

    void OnCreate() override;
    void OnDestroy() override;
    static void ResetForTests() { Instance = nullptr; }

private:
    void PlayClip(const nk::Ref<nk::AudioSource>& player, const std::string& clipName);
    void FadeIn(const nk::Ref<nk::AudioSource>& player);
    void FadeOut(const nk::Ref<nk::AudioSource>& player);
    void SceneLoadBeforeHandler(const std::any& payload);
    void GameInitedHandler(const std::any& payload);
    void LoadSettings();
    void ReleaseClip(const std::shared_ptr<const nk::AudioClip>& clip);

public:
    // Writes every switch to the settings file.
    void SaveSettings();

private:
    bool registered_ = false;
};

}  // namespace Core
