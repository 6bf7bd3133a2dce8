#include "audio/AudioManager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "assets/ResManager.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Schedules.h"
#include "core/SingleInstance.h"
#include "online/PlatformUtil.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"

namespace Core {

AudioManager* AudioManager::Instance = nullptr;

namespace {

// "true" or "false" in any case, with the blanks a hand-edited file may bring around it.
std::optional<bool> ParseFlag(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    auto is = [text](std::string_view word) {
        return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    if (is("true")) return true;
    if (is("false")) return false;
    return std::nullopt;
}

const char* FlagText(bool value) {
    return value ? "True" : "False";
}

float Clamp01(float value) {
    return std::clamp(value, 0.f, 1.f);
}

float GameClock() {
    return nk::Engine::Instance().clock().time();
}

// A fade step adds the game time since the step before, not the frame's time: the timer
// fires at most every 0.01 s, so with frames shorter than that (slow motion, fast screens)
// it skips frames, and counting frame times would stretch the fade.
float SinceLastStep(float& last) {
    const float now = GameClock();
    const float elapsed = now - last;
    last = now;
    return elapsed;
}

}  // namespace

void AudioManager::OnCreate() {
    registered_ = ClaimSingleInstance(this, Instance);
    if (!registered_) return;
    for (int i = 0; i < 2; ++i)
        musicSources.emplace_back(gameObject().AddComponent<nk::AudioSource>());
    for (int i = 0; i < maxAudios; ++i)
        audioSources.emplace_back(gameObject().AddComponent<nk::AudioSource>());
    EventManager& events = EventManager::Instance();
    events.AddListener(EventType::SceneLoadBefore,
                       Listener::Of(this, &AudioManager::SceneLoadBeforeHandler));
    events.AddListener(EventType::GameInited, Listener::Of(this, &AudioManager::GameInitedHandler));
}

void AudioManager::OnDestroy() {
    if (!registered_) return;
    if (Instance == this) Instance = nullptr;
    EventManager& events = EventManager::Instance();
    events.RemoveListener(EventType::SceneLoadBefore,
                          Listener::Of(this, &AudioManager::SceneLoadBeforeHandler));
    events.RemoveListener(EventType::GameInited,
                          Listener::Of(this, &AudioManager::GameInitedHandler));
    // The fades are endless timers that only their own end stops.
    Schedules::CancelTimer(fadeInTimer);
    Schedules::CancelTimer(fadeOutTimer);
}

void AudioManager::MusicVolume(float value) {
    musicVolume = Clamp01(value);
    for (const nk::Ref<nk::AudioSource>& player : musicSources)
        if (player) player->SetVolume(musicVolume);
}

void AudioManager::SoundVolume(float value) {
    soundVolume = Clamp01(value);
    for (const nk::Ref<nk::AudioSource>& player : audioSources)
        if (player) player->SetVolume(soundVolume);
}

bool AudioManager::SoundMute() const {
    return !audioSources.empty() && audioSources[0] && audioSources[0]->mute();
}

void AudioManager::SoundMute(bool value) {
    for (const nk::Ref<nk::AudioSource>& player : audioSources)
        if (player) player->SetMute(value);
}

bool AudioManager::MusicMute() const {
    return !musicSources.empty() && musicSources[0] && musicSources[0]->mute();
}

void AudioManager::MusicMute(bool value) {
    for (const nk::Ref<nk::AudioSource>& player : musicSources)
        if (player) player->SetMute(value);
    SaveSettings();
}

void AudioManager::Shake(bool value) {
    shake = value;
    SaveSettings();
}

void AudioManager::PlayeMusic(const std::string& clipName) {
    if (musicSources.size() < 2) return;
    const nk::Ref<nk::AudioSource> next = musicSources[1];
    if (next) next->SetLoop(true);
    PlayClip(next, clipName);
    FadeIn(next);
    FadeOut(musicSources[0]);
    std::swap(musicSources[0], musicSources[1]);
}

void AudioManager::PlayAudio(const std::string& clipName) {
    if (audioSources.empty()) return;
    const nk::Ref<nk::AudioSource>& player = audioSources[playIndex % audioSources.size()];
    playIndex = (playIndex + 1) % static_cast<int>(audioSources.size());
    PlayClip(player, clipName);
}

void AudioManager::MonitorShake(int time) {
    if (shake) PlatformUtil::MonitorShake(time);
}

void AudioManager::Release() {
    for (const nk::Ref<nk::AudioSource>& player : musicSources)
        if (player) player->SetClip(nullptr);
    for (const nk::Ref<nk::AudioSource>& player : audioSources)
        if (player) player->SetClip(nullptr);
    for (const auto& [name, clip] : clipsDict) ReleaseClip(clip);
    clipsDict.clear();
}

void AudioManager::PlayClip(const nk::Ref<nk::AudioSource>& player, const std::string& clipName) {
    if (auto cached = clipsDict.find(clipName); cached != clipsDict.end()) {
        if (player) {
            player->SetClip(cached->second);
            player->Play();
        }
        return;
    }
    if (!ResManager::Instance) {
        LogUtil::LogError("AudioManager: no ResManager to load the clip " + clipName + " with");
        return;
    }
    ResManager::Instance->LoadTemplateAsync<nk::AudioClip>(
        clipName, [self = nk::Ref<AudioManager>(this), player,
                   clipName](std::shared_ptr<const nk::AudioClip> clip) {
            // A clip that does not load plays nothing; the asset system has said why.
            if (!clip) return;
            if (!self) {
                if (ResManager::Instance) ResManager::Instance->Release(clip);
                return;
            }
            // Every completed load holds the clip once; the cache keeps one hold per name.
            auto [entry, added] = self->clipsDict.try_emplace(clipName, clip);
            if (!added) {
                self->ReleaseClip(entry->second);
                entry->second = clip;
            }
            if (player) {
                player->SetClip(clip);
                player->Play();
            }
        });
}

// A new fade of a kind ends the earlier one of that kind. Left running, the earlier timer
// would go on driving a player that has since changed roles: a fade-out still under way
// when the track changes again would stop the newest track once the shared time ran out.
void AudioManager::FadeIn(const nk::Ref<nk::AudioSource>& player) {
    Schedules::CancelTimer(fadeInTimer);
    fadeInTime = 0;
    if (player) player->SetVolume(0);
    fadeInTimer = Schedules::AddTimer(0, [self = nk::Ref<AudioManager>(this), player,
                                          last = GameClock()]() mutable {
                      if (!self) return;
                      self->fadeInTime += SinceLastStep(last);
                      if (player) player->SetVolume(self->musicVolume * Clamp01(self->fadeInTime));
                      if (self->fadeInTime >= 1) Schedules::CancelTimer(self->fadeInTimer);
                  })->SetLoop(-1, kFadeInterval);
}

void AudioManager::FadeOut(const nk::Ref<nk::AudioSource>& player) {
    Schedules::CancelTimer(fadeOutTimer);
    fadeOutTime = 0;
    fadeOutTimer = Schedules::AddTimer(0, [self = nk::Ref<AudioManager>(this), player,
                                           last = GameClock()]() mutable {
                       if (!self) return;
                       self->fadeOutTime += SinceLastStep(last);
                       if (player)
                           player->SetVolume(self->musicVolume * (1 - Clamp01(self->fadeOutTime)));
                       if (self->fadeOutTime < 1) return;
                       Schedules::CancelTimer(self->fadeOutTimer);
                       if (player) player->SetClip(nullptr);  // stops it too
                   })->SetLoop(-1, kFadeInterval);
}

void AudioManager::SceneLoadBeforeHandler(const std::any&) {
    // The music goes on through the change; every effect is loaded again on its next use.
    const std::shared_ptr<const nk::AudioClip> music =
        !musicSources.empty() && musicSources[0] ? musicSources[0]->clip() : nullptr;
    for (auto entry = clipsDict.begin(); entry != clipsDict.end();) {
        if (entry->second == music) {
            ++entry;
            continue;
        }
        ReleaseClip(entry->second);
        entry = clipsDict.erase(entry);
    }
}

void AudioManager::GameInitedHandler(const std::any&) {
    LoadSettings();
}

// The file stays as it is whatever it holds: a file that cannot be read is reported, not
// written over, and each switch that cannot be read keeps its default.
void AudioManager::LoadSettings() {
    if (!ResManager::Instance) {
        LogUtil::LogError("AudioManager: no ResManager to read the audio settings with");
        return;
    }
    // Unreadable (the resource manager has said so), missing or empty: the defaults.
    std::optional<std::string> text =
        ResManager::Instance->LoadLocalFile(kSettingsName, kSettingsSuffix);
    if (!text || text->empty()) return;
    std::vector<std::string_view> parts;
    for (std::string_view rest = *text;;) {
        const size_t cut = rest.find('_');
        parts.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    const std::optional<bool> mute = ParseFlag(parts[0]);
    const std::optional<bool> vibrate = parts.size() > 1 ? ParseFlag(parts[1]) : std::nullopt;
    // A file from before the separate sound switch holds two parts: its one switch muted both.
    const std::optional<bool> soundMute = parts.size() > 2 ? ParseFlag(parts[2]) : mute;
    if (parts.size() < 2 || parts.size() > 3 || !mute || !vibrate || !soundMute) {
        constexpr size_t kShown = 40;
        LogUtil::LogWarning("AudioManager: " + kSettingsName + kSettingsSuffix + " holds \"" +
                            text->substr(0, kShown) + (text->size() > kShown ? "...\"" : "\"") +
                            ", not True/False_True/False_True/False; what cannot be read keeps "
                            "its default");
    }
    if (vibrate) shake = *vibrate;
    if (mute)
        for (const nk::Ref<nk::AudioSource>& player : musicSources)
            if (player) player->SetMute(*mute);
    if (soundMute) SoundMute(*soundMute);
}

void AudioManager::SaveSettings() {
    if (!ResManager::Instance) {
        LogUtil::LogError("AudioManager: no ResManager to save the audio settings with");
        return;
    }
    ResManager::Instance->SaveLocalFile(
        kSettingsName,
        std::string(FlagText(MusicMute())) + "_" + FlagText(shake) + "_" + FlagText(SoundMute()),
        kSettingsSuffix);
}

void AudioManager::ReleaseClip(const std::shared_ptr<const nk::AudioClip>& clip) {
    if (ResManager::Instance) ResManager::Instance->Release(clip);
}

}  // namespace Core
