/*
 * Turns eased progress into a rotation or a shaken vector. The constructors fix the end rotation
 * or the whole list of kicks, Begin reads the live start value, and Apply sets an absolute value
 * computed from that start, so no error builds up from frame to frame. Begin has to run before the
 * first Apply.
 */
#include "platform/tween/TweenKinds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/RandomDraw.h"
#include "platform/scene/Transform.h"

namespace nk {

RotationTween::RotationTween(Transform& transform, bool local, Vec3 endEuler, float duration)
    : Tween(duration), transform_(&transform), local_(local), end_(Quat::Euler(endEuler)) {}

void RotationTween::Begin() {
    start_ = local_ ? transform_->localRotation() : transform_->rotation();
    // The turn in the start's own axes: start_ * rel gives end_, and Apply multiplies in the same
    // order.
    Quat rel = start_.Inverse() * end_;
    // q and -q are the same rotation; the one with w >= 0 is the shorter turn.
    if (rel.w < 0) rel = {-rel.x, -rel.y, -rel.z, -rel.w};
    Vec3 v{rel.x, rel.y, rel.z};
    float s = v.Length();
    angle_ = 2 * std::atan2(s, rel.w) * kRad2Deg;
    // Equal rotations leave no axis to normalize; with the angle near 0 any unit vector will do.
    axis_ = s > 1e-7f ? v / s : Vec3::Up();
}

void RotationTween::Apply(float p) {
    Quat q = p == 1 ? end_ : start_ * Quat::AngleAxis(angle_ * p, axis_);
    if (local_)
        transform_->SetLocalRotation(q);
    else
        transform_->SetRotation(q);
}

ShakeTween::ShakeTween(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                       Vec3 strength, int vibrato, float randomness, bool fadeOut,
                       std::mt19937& random)
    : Tween(duration), get_(std::move(get)), set_(std::move(set)) {
    SetEase(Ease::Linear);
    int kicks = std::max(1, static_cast<int>(std::lround(std::max(vibrato, 0) * duration)));
    randomness = std::clamp(randomness, 0.f, 180.f);

    // Turning about an axis the strength does not use keeps a flat (UI) shake flat.
    int unusedAxis = -1;
    for (int i = 0; i < 3 && unusedAxis < 0; ++i)
        if (strength[i] == 0) unusedAxis = i;
    auto unit = [&random] { return UniformFloat(random, -1.f, 1.f); };

    kicks_.reserve(kicks + 2);
    kicks_.push_back({});
    for (int k = 0; k < kicks; ++k) {
        // Five fading kicks get the signed sizes 1, -0.8, 0.6, -0.4, 0.2.
        float size = fadeOut ? static_cast<float>(kicks - k) / kicks : 1.f;
        Vec3 kick = strength * (k % 2 == 0 ? size : -size);
        if (randomness > 0 && strength.SqrLength() > 0) {
            Vec3 axis;
            if (unusedAxis >= 0) {
                axis[unusedAxis] = 1;
            } else {
                Vec3 random3{unit(), unit(), unit()};
                axis = Vec3::Cross(strength, random3);
                if (axis.SqrLength() < 1e-12f) axis = Vec3::Cross(strength, Vec3::Up());
                if (axis.SqrLength() < 1e-12f) axis = Vec3::Cross(strength, Vec3::Right());
            }
            kick = Quat::AngleAxis(unit() * randomness, axis) * kick;
            // A strength of (5, 0, 0) turns about y, which moves part of the kick into z; that
            // part is dropped here.
            for (int i = 0; i < 3; ++i)
                if (strength[i] == 0) kick[i] = 0;
        }
        kicks_.push_back(kick);
    }
    kicks_.push_back({});
}

void ShakeTween::Apply(float p) {
    // Five kicks and the two zero ends make 6 segments, so p = 0.25 lies halfway between kicks_[1]
    // and kicks_[2]. At p = 1 the min keeps i + 1 inside the list.
    int segments = static_cast<int>(kicks_.size()) - 1;
    float at = std::clamp(p, 0.f, 1.f) * segments;
    int i = std::min(static_cast<int>(at), segments - 1);
    set_(start_ + Vec3::Lerp(kicks_[i], kicks_[i + 1], at - i));
}

}  // namespace nk
