/*
 * Keeps a list of the sources now playing, advances them once per Step, and hands out voice
 * numbers. Sources add themselves through Started and leave through Stopped, Release or the end of
 * their clip. The list holds plain pointers, so a source has to be out of it before it is
 * destroyed, which Release sees to.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerOutput.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace nk {

AudioSystem::AudioSystem() : output_(std::make_unique<SilentOutput>()) {
    playing_.reserve(32);
}

bool AudioSystem::OpenDevice() {
    std::string why;
    std::unique_ptr<MixerOutput> mixer = MixerOutput::Open(why);
    if (!mixer) {
        Log::Warning("no sound device (" + why + "): audio is silent");
        UseOutput(std::make_unique<SilentOutput>());
        return false;
    }
    Log::Info(std::string("audio through ") + mixer->name());
    UseOutput(std::move(mixer));
    return true;
}

void AudioSystem::UseOutput(std::unique_ptr<AudioOutput> output) {
    // The sources stay in the list and keep their time, so the new output may be asked to stop a
    // voice it has not started. `output` must not be null, as output() dereferences it.
    for (AudioSource* source : playing_) output_->Stop(source->voice_);
    output_ = std::move(output);
}

void AudioSystem::Step(float) {
    const float seconds = Engine::Instance().clock().unscaledDeltaTime();
    for (size_t i = 0; i < playing_.size();) {
        if (playing_[i]->Advance(seconds)) {
            ++i;
        } else {
            // The last source takes the freed place and `i` stays put, so the moved one still gets
            // its time in this step.
            playing_[i] = playing_.back();
            playing_.pop_back();
        }
    }
}

int AudioSystem::AcquireVoice() {
    // Reuses freed numbers first, which keeps them dense: after 0, 1 and 2 are out and 1 comes
    // back, the next two calls give 1 and 3.
    if (freeVoices_.empty()) return voiceCount_++;
    const int voice = freeVoices_.back();
    freeVoices_.pop_back();
    return voice;
}

void AudioSystem::Started(AudioSource& source) {
    playing_.push_back(&source);
}

void AudioSystem::Stopped(AudioSource& source) {
    auto it = std::find(playing_.begin(), playing_.end(), &source);
    if (it == playing_.end()) return;
    *it = playing_.back();
    playing_.pop_back();
}

void AudioSystem::Release(AudioSource& source) {
    if (source.playing_) {
        output_->Stop(source.voice_);
        Stopped(source);
    }
    freeVoices_.push_back(source.voice_);
}

}  // namespace nk
