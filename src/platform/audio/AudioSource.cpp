/*
 * Holds one player's settings and position, and tells the output what to sound. Play takes a voice
 * on first use and keeps it until the destructor gives it back, so a replay reuses the same one.
 * While playing, the source sits in the AudioSystem's list, and Advance, called from there, moves
 * its time and ends it.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void AudioSource::Describe(FieldList<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip_)
        .Field("loop", &AudioSource::loop_)
        .Field("volume", &AudioSource::volume_)
        .Field("mute", &AudioSource::mute_);
}

AudioSource::~AudioSource() {
    if (voice_ >= 0 && Engine::HasInstance())
        if (AudioSystem* s = Engine::Instance().Find<AudioSystem>()) s->Release(*this);
}

AudioSystem& AudioSource::system() {
    return Engine::Instance().Use<AudioSystem>();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Stopping comes first: Advance reads the clip without a null check, so a source in the
    // playing list must have one.
    Stop();
    clip_.asset = std::move(clip);
    clip_.key = clip_.asset ? clip_.asset->key : std::string();
}

void AudioSource::Play() {
    if (!clip_.asset) return;
    AudioSystem& s = system();
    if (voice_ < 0) voice_ = s.AcquireVoice();
    time_ = 0;
    // Copied so that SetLoop during a play leaves Advance in step with what the output was told.
    playLoops_ = loop_;
    s.output().SetGain(voice_, gain());
    s.output().Start(voice_, clip_.asset, loop_);
    // A restart is already in the system's list; adding it twice would advance its time twice a
    // frame.
    if (!playing_) s.Started(*this);
    playing_ = true;
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    time_ = 0;
    AudioSystem& s = system();
    s.output().Stop(voice_);
    s.Stopped(*this);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    // Without a voice there is nothing to set yet; Play sends the gain before it starts the clip.
    if (voice_ >= 0) system().output().SetGain(voice_, gain());
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (voice_ >= 0) system().output().SetGain(voice_, gain());
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::Advance(float seconds) {
    const float length = clip_.asset->length();
    time_ += seconds;
    if (time_ < length) return true;
    // The overshoot carries over: at 1.9 s of a 2 s clip, a 0.3 s step lands on 0.2 s. An empty
    // clip ends even when looping, since fmod by 0 is not a number.
    if (playLoops_ && length > 0) {
        time_ = std::fmod(time_, length);
        return true;
    }
    playing_ = false;
    time_ = 0;
    // The system is not told through Stopped here: Step removes the source itself when this
    // returns false.
    system().output().Stop(voice_);
    return false;
}

}  // namespace nk
