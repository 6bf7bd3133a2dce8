#pragma once
// The kinds of tween behind the Tween factories: a value blended between a start and an
// end, a rotation turned the shorter way, and a shake along precomputed kicks.

#include <functional>
#include <random>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/tween/Tween.h"

namespace nk {

inline float Blend(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Blend(Vec3 a, Vec3 b, float t) {
    return Vec3::Lerp(a, b, t);
}
// Unclamped, so overshooting eases overshoot the colour too.
inline Color Blend(Color a, Color b, float t) {
    return {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t), Blend(a.a, b.a, t)};
}

template <class V>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void Begin() override { start_ = get_(); }
    void Apply(float p) override { set_(Blend(start_, end_, p)); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V start_{};
    V end_;
};

class RotationTween final : public Tween {
public:
    RotationTween(Transform& transform, bool local, Vec3 endEuler, float duration);

protected:
    void Begin() override;
    void Apply(float p) override;

private:
    Transform* transform_;
    bool local_;
    Quat start_, end_;
    Vec3 axis_;
    float angle_ = 0;  // degrees from start to end, at most 180
};

class ShakeTween final : public Tween {
public:
    ShakeTween(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
               Vec3 strength, int vibrato, float randomness, bool fadeOut, std::mt19937& random);

protected:
    void Begin() override { start_ = get_(); }
    void Apply(float p) override;

private:
    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    Vec3 start_;
    std::vector<Vec3> kicks_;  // offsets from the start, beginning and ending at zero
};

}  // namespace nk
