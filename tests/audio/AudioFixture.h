#pragma once
// The resource manager's fixture with a scheduler, an audio manager and short tones as
// clips, so audio tests run on the real timers, loads and players.

#include <string>

#include "assets/ResManagerFixture.h"
#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Schedules.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavBytes.h"

namespace Core::test {

class AudioFixture : public ResManagerFixture {
protected:
    AudioFixture() {
        nk::AudioClip::RegisterLoader();
        LogUtil::Init(LogEnableType::Debug);
        EventManager::ResetForTests();
        Schedules::ResetForTests();
        AudioManager::ResetForTests();
        res = &MakeManager();
        engine.scene().CreateObject("Schedules")->AddComponent<Schedules>();
    }
    ~AudioFixture() override {
        AudioManager::ResetForTests();
        Schedules::ResetForTests();
        EventManager::ResetForTests();
        LogUtil::ResetForTests();
    }

    // A mono tone of `seconds` under `key`, long enough by default to outlast a test.
    void AddClip(const std::string& key, float seconds = 5) {
        content.Add(key, "audio-clip", nullptr);
        content.WriteFile("audio-clip/" + key + ".json", nk::test::Tone(8000, seconds));
    }
    AudioManager& MakeAudioManager() {
        return *engine.scene().CreateObject("AudioManager")->AddComponent<AudioManager>();
    }
    static std::string KeyOf(const nk::Ref<nk::AudioSource>& player) {
        return player && player->clip() ? player->clip()->key : "";
    }

    ResManager* res = nullptr;
};

}  // namespace Core::test
