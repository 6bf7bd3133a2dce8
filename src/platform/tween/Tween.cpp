/*
 * Creates tweens and runs their timeline. The static makers build a tween of the fitting kind and
 * hand it to the engine's TweenSystem, returning a pointer on which the setters chain. Advance
 * adds the frame time, waits out the delay, calls Begin once and passes eased progress to the
 * kind's Apply. A tween ends when its loops are done, when it is killed or when its target is
 * gone, and done_ marks that end.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenKinds.h"
#include "platform/tween/TweenSystem.h"

namespace nk {
namespace {

TweenSystem& Tweens() {
    return Engine::Instance().Use<TweenSystem>();
}

Tween* Start(std::unique_ptr<Tween> tween) {
    return Tweens().Add(std::move(tween));
}

}  // namespace

// A negative duration becomes 0, which Advance treats as a jump to the end.
Tween::Tween(float duration) : duration_(duration > 0 ? duration : 0) {}

Tween* Tween::To(std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
    return Start(
        std::make_unique<ValueTween<float>>(std::move(get), std::move(set), end, duration));
}

Tween* Tween::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                 float duration) {
    return Start(std::make_unique<ValueTween<Vec3>>(std::move(get), std::move(set), end, duration));
}

Tween* Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                 float duration) {
    return Start(
        std::make_unique<ValueTween<Color>>(std::move(get), std::move(set), end, duration));
}

// The lambdas hold the transform by reference. Setting its object as the target is what ends the
// tween before they could touch a destroyed transform.
Tween* Tween::Move(Transform& t, Vec3 end, float duration) {
    return To([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, end, duration)
        ->SetTarget(&t.gameObject());
}

Tween* Tween::MoveLocal(Transform& t, Vec3 end, float duration) {
    return To([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); }, end,
              duration)
        ->SetTarget(&t.gameObject());
}

Tween* Tween::Scale(Transform& t, Vec3 end, float duration) {
    return To([&t] { return t.localScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); }, end, duration)
        ->SetTarget(&t.gameObject());
}

Tween* Tween::Rotate(Transform& t, Vec3 end, float duration) {
    return Start(std::make_unique<RotationTween>(t, false, end, duration))
        ->SetTarget(&t.gameObject());
}

Tween* Tween::RotateLocal(Transform& t, Vec3 end, float duration) {
    return Start(std::make_unique<RotationTween>(t, true, end, duration))
        ->SetTarget(&t.gameObject());
}

Tween* Tween::Shake(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                    Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    TweenSystem& system = Tweens();
    return system.Add(std::make_unique<ShakeTween>(std::move(get), std::move(set), duration,
                                                   strength, vibrato, randomness, fadeOut,
                                                   system.random()));
}

Tween* Tween::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato,
                            float randomness, bool fadeOut) {
    return Shake([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.SetLocalPosition(v); },
                 duration, strength, vibrato, randomness, fadeOut)
        ->SetTarget(&t.gameObject());
}

int Tween::KillAll(const Object& target, bool complete) {
    return Tweens().KillAll(&target, complete);
}

Tween* Tween::SetEase(Ease ease) {
    ease_ = ease;
    return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and is stored as -1, while 0 becomes 1, so loops_ is never
    // 0.
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return this;
}

Tween* Tween::SetDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return this;
}

Tween* Tween::SetUnscaledTime(bool unscaled) {
    unscaled_ = unscaled;
    return this;
}

Tween* Tween::SetTarget(Object* target) {
    hasTarget_ = target != nullptr;
    target_ = target;
    return this;
}

Tween* Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return this;
}

// Returns whether the tween is still running.
bool Tween::Advance(float scaledDt, float unscaledDt) {
    if (done_) return false;
    // Checked before Begin and Apply, which may reach into the target.
    if (TargetGone()) {
        done_ = true;
        return false;
    }
    elapsed_ += unscaled_ ? unscaledDt : scaledDt;
    if (elapsed_ < delay_) return true;
    if (!started_) {
        started_ = true;
        Begin();
    }
    float t = elapsed_ - delay_;
    // Avoids dividing by zero below. A finite tween finishes at once; an endless one applies its
    // end value on each call.
    if (duration_ <= 0) {
        if (loops_ > 0)
            Finish(loops_ - 1);
        else
            ApplyLoop(0, 1);
        return !done_;
    }
    if (loops_ > 0 && t >= duration_ * loops_) {
        Finish(loops_ - 1);
        return false;
    }
    // With duration 2 and t = 5, 2.5 loops have passed: loop index 2, progress 0.5.
    float loop = std::floor(t / duration_);
    ApplyLoop(static_cast<int>(loop), t / duration_ - loop);
    return true;
}

void Tween::ApplyLoop(int loop, float x) {
    // Odd loops run backward: progress 0.25 becomes 0.75. Two yoyo loops therefore end at the
    // start value.
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) x = 1 - x;
    Apply(EvaluateEase(ease_, x));
}

// Applies the exact end of the last loop, however far the frame overshot. done_ is set before the
// callback, so a Kill from inside it returns at once.
void Tween::Finish(int lastLoop) {
    ApplyLoop(lastLoop, 1);
    done_ = true;
    completed_ = true;
    // Moved out first: the callback may start new tweens or kill this one's target.
    if (auto callback = std::move(onComplete_)) callback();
}

void Tween::Kill(bool complete) {
    if (done_) return;
    if (!complete || TargetGone()) {
        done_ = true;
        return;
    }
    // Completing during the delay still needs Begin before a value can be applied.
    if (!started_) {
        started_ = true;
        Begin();
    }
    // An endless tween completes at the end of its current loop.
    int loop = loops_ > 0 ? loops_ - 1
                          : (duration_ > 0 ? static_cast<int>((elapsed_ - delay_) / duration_) : 0);
    // Still in the delay, the division can go negative: elapsed 2, delay 5 and duration 1 give -3,
    // which becomes loop 0.
    Finish(loop < 0 ? 0 : loop);
}

}  // namespace nk
