/*
 * Plays one keyframed clip at a time by sampling its tracks onto scene objects. Play looks up the
 * clip and resolves each track's target once, then AnimatorSystem calls Advance each frame to move
 * the time, and Pose writes the sampled values. Both Play and Advance end in Pose, so the object
 * always matches time_ after either. The system holds the player from OnCreate until OnDestroy or
 * the destructor.
 */
#include "platform/animation/ClipPlayer.h"

#include <cmath>

#include "platform/animation/AnimatorSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void ClipPlayer::Describe(FieldList<ClipPlayer>& f) {
    f.Field("clips", &ClipPlayer::clips)
        .Field("defaultClip", &ClipPlayer::defaultClip)
        .Field("playAutomatically", &ClipPlayer::playAutomatically)
        .Field("speed", &ClipPlayer::speed);
}

ClipPlayer::ClipPlayer() : sequence_(AnimatorSystem::NextSequence()) {}

ClipPlayer::~ClipPlayer() {
    // Covers a player destroyed without OnDestroy; after OnDestroy system_ is null and nothing is
    // removed twice.
    if (system_) system_->Remove(*this);
}

void ClipPlayer::OnCreate() {
    system_ = &Engine::Instance().Use<AnimatorSystem>();
    system_->Add(*this);
}

void ClipPlayer::OnEnable() {
    // With no clips Play would log an error, so an empty player is skipped here.
    if (playAutomatically && !clips.empty()) Play();
}

void ClipPlayer::OnDestroy() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

const AnimationClip* ClipPlayer::FindClip(std::string_view clipName) const {
    for (const AnimationClip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

const std::string& ClipPlayer::currentClip() const {
    static const std::string kNone;
    return clip_ >= 0 && clip_ < static_cast<int>(clips.size()) ? clips[clip_].name : kNone;
}

bool ClipPlayer::Play() {
    if (defaultClip.empty() && !clips.empty()) return Play(clips.front().name);
    return Play(defaultClip);
}

bool ClipPlayer::Play(std::string_view clipName) {
    const AnimationClip* clip = FindClip(clipName);
    if (!clip) {
        Log::Error("ClipPlayer on '" + gameObject().name() + "' has no clip '" +
                   std::string(clipName) + "'");
        return false;
    }
    clip_ = static_cast<int>(clip - clips.data());
    time_ = 0;
    playing_ = true;
    targets_.clear();
    for (const ClipTrack& track : clip->tracks) {
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!t)
            Log::Error("ClipPlayer on '" + gameObject().name() + "': clip '" + clip->name +
                       "' animates missing child '" + track.path + "'");
        // A missing child still gets a null entry, because Pose pairs targets_ with tracks by
        // index.
        targets_.emplace_back(t ? &t->gameObject() : nullptr);
    }
    Pose();
    return true;
}

void ClipPlayer::Advance(float dt) {
    if (!playing_ || clip_ < 0 || clip_ >= static_cast<int>(clips.size())) return;
    const AnimationClip& clip = clips[clip_];
    float length = clip.length();
    time_ += dt * speed;
    if (clip.loop && length > 0) {
        // With length 2, a time of 2.2 wraps to 0.2. fmod keeps the sign, so playing backwards to
        // -0.2 needs the length added, giving 1.8.
        time_ = std::fmod(time_, length);
        if (time_ < 0) time_ += length;
    } else if (time_ >= length || time_ < 0) {
        // Clamping lets the Pose below show the exact end pose on the last step. A looping clip of
        // zero length also ends here, which avoids fmod by zero.
        time_ = time_ < 0 ? 0 : length;
        playing_ = false;
    }
    Pose();
}

void ClipPlayer::Pose() {
    const AnimationClip& clip = clips[clip_];
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        GameObject* target = targets_[i].get();
        if (!target) continue;
        const ClipTrack& track = clip.tracks[i];
        Transform& t = target->transform();
        if (!track.position.empty()) t.SetLocalPosition(SampleKeys(track.position, time_));
        if (!track.rotation.empty()) t.SetLocalEulerAngles(SampleKeys(track.rotation, time_));
        if (!track.scale.empty()) t.SetLocalScale(SampleKeys(track.scale, time_));
    }
}

}  // namespace nk
