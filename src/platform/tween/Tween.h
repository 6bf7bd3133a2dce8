#pragma once
// A value animated over time: positions, rotations, scales, colours, fill amounts or any
// float/vector/colour reached through a getter and a setter, plus position shakes.
//
//   nk::Tween::Move(transform, target, 0.5f)->SetEase(nk::Ease::Linear)
//       ->SetLoops(2, nk::LoopType::Yoyo)->OnComplete([] { ... });
//   nk::Tween::KillAll(transform.gameObject());  // stops every tween of the object
//
// The TweenSystem owns every tween and steps it once a frame. The start value is read
// when the tween starts (after its delay); each loop runs `duration` seconds; a yoyo
// loop runs back with the curve mirrored; OnComplete runs once, after the last loop.
// A tween that has a target (the Transform helpers set it, SetTarget sets it for the
// others) dies silently once the target object is destroyed.
// The pointer the factories return stays valid until the system releases the finished
// or killed tween at the end of a step; keep a Ref<Tween> to hold it longer.

#include <functional>

#include "platform/math/Color.h"
#include "platform/math/Vec.h"
#include "platform/scene/Object.h"
#include "platform/tween/Ease.h"

namespace nk {

class Transform;
class TweenSystem;

enum class LoopType { Restart, Yoyo };

class Tween : public Object {
public:
    // Generic tweens from the current value (read at start) to `end`.
    static Tween* To(std::function<float()> get, std::function<void(float)> set, float end,
                     float duration);
    static Tween* To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                     float duration);
    static Tween* To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                     float duration);

    // Transform helpers; the transform's object becomes the target.
    static Tween* Move(Transform& transform, Vec3 end, float duration);
    static Tween* MoveLocal(Transform& transform, Vec3 end, float duration);
    static Tween* Scale(Transform& transform, Vec3 end, float duration);  // local scale
    // To the rotation of the Euler angles `end`, the shorter way round.
    static Tween* Rotate(Transform& transform, Vec3 end, float duration);
    static Tween* RotateLocal(Transform& transform, Vec3 end, float duration);

    // Kicks the value back and forth around where it started and brings it back there:
    // `vibrato` kicks per second (at least one), alternately along +strength and
    // -strength, each turned off that line by a random angle of up to `randomness`
    // degrees (kept to the axes `strength` uses) and, with `fadeOut`, ever smaller.
    // A shake's time runs linearly unless SetEase says otherwise.
    static Tween* Shake(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                        Vec3 strength, int vibrato = 10, float randomness = 90,
                        bool fadeOut = true);
    // Shakes the local position; offsets are in the parent's axes.
    static Tween* ShakePosition(Transform& transform, float duration, Vec3 strength,
                                int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // Kills every live tween of `target`; returns how many.
    static int KillAll(const Object& target, bool complete = false);

    Tween* SetEase(Ease ease);
    // `loops` plays in all; -1 repeats for ever (OnComplete then never runs by itself).
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween* SetDelay(float seconds);
    // Real time instead of game time, for UI that must move during slow motion or pause.
    Tween* SetUnscaledTime(bool unscaled = true);
    Tween* SetTarget(Object* target);
    Tween* OnComplete(std::function<void()> callback);

    // Stops the tween. With `complete` it first jumps to where its last loop ends and
    // runs OnComplete.
    void Kill(bool complete = false);

    // Not yet finished or killed.
    bool IsActive() const { return !done_; }
    // Reached its end: all loops played, or Kill(true).
    bool IsComplete() const { return completed_; }
    // Past its delay.
    bool IsStarted() const { return started_; }
    float duration() const { return duration_; }
    Ease ease() const { return ease_; }
    int loops() const { return loops_; }

    ~Tween() override = default;

protected:
    explicit Tween(float duration);
    // Reads the start value.
    virtual void Begin() = 0;
    // Sets the value at eased progress `p` (0 = start, 1 = end; may overshoot).
    virtual void Apply(float p) = 0;

private:
    friend class TweenSystem;
    // One frame; false once the tween is done and may be released.
    bool Advance(float scaledDt, float unscaledDt);
    bool TargetGone() const { return hasTarget_ && !target_; }
    void ApplyLoop(int loop, float x);
    void Finish(int lastLoop);

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    bool unscaled_ = false;
    bool started_ = false;
    bool done_ = false;
    bool completed_ = false;
    bool hasTarget_ = false;
    Ref<Object> target_;
    std::function<void()> onComplete_;
};

}  // namespace nk
