#pragma once
// Plays keyframed clips on its object and its children (gates, props, UI tiles). One clip
// plays at a time; a clip that does not loop stops on its last pose.

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class AnimatorSystem;
class ClipPlayer : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;         // "" plays the first clip
    bool playAutomatically = false;  // play the default clip whenever the object activates
    float speed = 1;

    ClipPlayer();
    ~ClipPlayer() override;

    // Starts the clip from its beginning and poses it at once; false (and an error line)
    // when there is no such clip.
    bool Play();
    bool Play(std::string_view clipName);
    // Leaves the object in its current pose.
    void Stop() { playing_ = false; }

    bool isPlaying() const { return playing_; }
    // The clip last played ("" if none) and how far into it, in seconds.
    const std::string& currentClip() const;
    float time() const { return time_; }
    const AnimationClip* FindClip(std::string_view clipName) const;

    uint64_t sequence() const { return sequence_; }
    static void Describe(FieldList<ClipPlayer>& fields);

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;
    void Advance(float dt);
    void Pose();

    int clip_ = -1;
    float time_ = 0;
    bool playing_ = false;
    std::vector<Ref<GameObject>> targets_;  // per track of the current clip
    uint64_t sequence_;
    AnimatorSystem* system_ = nullptr;
};

}  // namespace nk
