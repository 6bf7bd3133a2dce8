#pragma once
// An audio player on a scene object: a clip, played once or looping, at a volume, muted or
// not. A player that is not looping stops by itself when the clip's length has played (in
// real time: pausing the game's clock does not hold sounds). Disabling or destroying the
// player stops it.

#include <algorithm>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/templates/AssetRef.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class AudioSystem;
class AudioSource : public Component {
public:
    ~AudioSource() override;

    // Changing the clip stops the player.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_.asset; }
    // Starts the clip from its beginning (again, if it was playing); nothing without a clip.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    float time() const { return time_; }

    // Taken when a play starts: a change applies from the next Play.
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0..1: a volume outside (set here or by a template) counts as its nearest end.
    float volume() const { return std::clamp(volume_, 0.f, 1.f); }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    static void Describe(FieldList<AudioSource>& fields);
    void OnDisable() override;

private:
    friend class AudioSystem;
    // The system's clock: false once a clip that does not loop has played out.
    bool Advance(float seconds);
    float gain() const { return mute_ ? 0.f : volume(); }
    AudioSystem& system();

    AssetRef<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool mute_ = false;
    bool playing_ = false;
    bool playLoops_ = false;
    float time_ = 0;
    int voice_ = -1;  // handed out by the system on the first play
};

}  // namespace nk
