#include "gameplay/art/CharacterMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Vec.h"

namespace Core {
namespace {

constexpr int L = CharacterPose::kLeft;
constexpr int R = CharacterPose::kRight;

// Fraction of the way from a to b that u has gone, clamped.
float Span(float u, float a, float b) {
    return nk::Clamp01((u - a) / (b - a));
}
float Smooth(float x) {
    return x * x * (3 - 2 * x);
}
float EaseOut(float x) {
    return 1 - (1 - x) * (1 - x);
}
float EaseIn(float x) {
    return x * x;
}
// Phase of a looping motion: one play of the state is one full cycle.
float Phase(float t) {
    return nk::kTau * (t - std::floor(t));
}

// How each kind holds its arms when nothing else asks for them.
void RestArms(CharacterPose& p, RigKind kind) {
    switch (kind) {
        case RigKind::Player:  // knife ready, low and forward
            p.armEuler[R] = {-20, 0, 10};
            p.elbow[R] = -55;
            p.armEuler[L] = {6, 0, -12};
            p.elbow[L] = -20;
            break;
        case RigKind::Guard:
        case RigKind::Boss:  // gun carried at the hip, the left hand steadying it
            p.armEuler[R] = {-18, 0, 6};
            p.elbow[R] = -62;
            p.armEuler[L] = {-38, 34, -4};
            p.elbow[L] = -58;
            break;
        case RigKind::Bonus:
            p.armEuler[R] = {0, 0, 14};
            p.elbow[R] = -18;
            p.armEuler[L] = {0, 0, -14};
            p.elbow[L] = -18;
            break;
    }
}

// Guns up at chest height, as when a guard is on its guard.
void ReadyArms(CharacterPose& p, RigKind kind) {
    if (!IsArmed(kind)) {
        RestArms(p, kind);
        p.armEuler[R].x -= 25;
        p.armEuler[L].x -= 20;
        return;
    }
    p.armEuler[R] = {-52, 4, 6};
    p.elbow[R] = -48;
    p.armEuler[L] = {-62, 36, -4};
    p.elbow[L] = -50;
}

// One stride cycle of the legs: `stride` degrees either way, knees lifting on the swing.
void Stride(CharacterPose& p, float phase, float stride, float kneeLift, float bob) {
    float s = std::sin(phase), c = std::cos(phase);
    p.legEuler[L].x = -stride * s;
    p.legEuler[R].x = stride * s;
    // A leg swings forward while its angle decreases; that is when its foot comes up.
    p.knee[L] = 6 + kneeLift * std::max(0.f, c);
    p.knee[R] = 6 + kneeLift * std::max(0.f, -c);
    // Highest when the legs pass each other, lowest with the legs apart.
    p.hipsOffset.y = bob * (std::fabs(c) - 0.6f);
}

CharacterPose Idle(float t, RigKind kind) {
    CharacterPose p;
    RestArms(p, kind);
    float breath = std::sin(Phase(t));
    p.hipsOffset.y = 0.006f * breath;
    p.bodyEuler.x = 2 + 2 * breath;
    p.headEuler.x = -2 * breath;
    p.armEuler[L].z -= 2 * breath;
    p.armEuler[R].z += 2 * breath;
    p.legEuler[L].z = -3;
    p.legEuler[R].z = 3;
    p.trail = 6 + 4 * breath;
    return p;
}

// Arms swinging against the legs, unless the body holds a gun.
void SwingArms(CharacterPose& p, RigKind kind, float phase, float swing, float elbow) {
    RestArms(p, kind);
    float s = std::sin(phase);
    if (IsArmed(kind)) {
        p.armEuler[R].x += 3 * std::sin(2 * phase);
        p.armEuler[L].x += 3 * std::sin(2 * phase);
        return;
    }
    p.armEuler[L].x = swing * s;
    p.armEuler[R].x = (kind == RigKind::Player ? -20 : 0) - swing * s;
    p.elbow[L] = elbow;
    p.elbow[R] = kind == RigKind::Player ? std::min(elbow, -55.f) : elbow;
}

CharacterPose Walk(float t, RigKind kind) {
    CharacterPose p;
    float phase = Phase(t);
    SwingArms(p, kind, phase, 22, -22);
    Stride(p, phase, 26, 34, 0.03f);
    p.bodyEuler = {4, 4 * std::sin(phase), 0};
    p.trail = 12 + 6 * std::sin(2 * phase);
    return p;
}

CharacterPose Run(float t, RigKind kind) {
    CharacterPose p;
    float phase = Phase(t);
    float s = std::sin(phase);
    if (kind == RigKind::Bonus) {
        // Hands up, fleeing in a panic with the loot bouncing.
        p.armEuler[L] = {-150 + 25 * std::sin(2 * phase), 0, -22};
        p.armEuler[R] = {-150 - 25 * std::sin(2 * phase), 0, 22};
        p.elbow[L] = p.elbow[R] = -25;
    } else {
        SwingArms(p, kind, phase, 42, -78);
    }
    Stride(p, phase, 44, 72, 0.06f);
    p.bodyEuler = {12, 6 * s, 0};
    p.headEuler.x = -6;
    p.trail = 28 + 12 * std::sin(2 * phase);
    return p;
}

CharacterPose Sneak(float t, RigKind kind) {
    CharacterPose p;
    float phase = Phase(t);
    float s = std::sin(phase), c = std::cos(phase);
    RestArms(p, kind);
    p.armEuler[R] = {-48, 0, 12};
    p.elbow[R] = -50;
    p.armEuler[L] = {-22 + 10 * s, 0, -16};
    p.elbow[L] = -62;
    // Thighs forward and knees deep: the hips sit low without the feet leaving the floor.
    p.legEuler[L].x = -44 - 14 * s;
    p.legEuler[R].x = -44 + 14 * s;
    p.knee[L] = 88 + 14 * std::max(0.f, c);
    p.knee[R] = 88 + 14 * std::max(0.f, -c);
    p.hipsOffset = {0, -0.15f + 0.01f * std::fabs(c), 0};
    p.bodyEuler = {30, 5 * s, 0};
    p.headEuler.x = -22;
    p.trail = 18;
    return p;
}

CharacterPose KillerRun(float t, RigKind kind) {
    CharacterPose p;
    float phase = Phase(t);
    float s = std::sin(phase);
    RestArms(p, kind);
    // Arms streaming back, blade trailing: the streak's sprint.
    p.armEuler[L] = {72 + 8 * s, 0, -14};
    p.armEuler[R] = {72 - 8 * s, 0, 14};
    p.elbow[L] = p.elbow[R] = -8;
    Stride(p, phase, 56, 96, 0.07f);
    p.bodyEuler = {32, 4 * s, 0};
    p.headEuler.x = -24;
    p.trail = 62 + 10 * std::sin(2 * phase);
    return p;
}

// A knife slash: wind the arm up to one side, cut across, recover. `from` and `to` are the
// arm's yaw at the start and the end of the cut, `twist` the torso's.
CharacterPose Slash(float t, RigKind kind, float from, float to, float twist, int leadLeg) {
    CharacterPose p;
    RestArms(p, kind);
    float u = nk::Clamp01(t);
    float wind = Smooth(Span(u, 0, 0.28f));
    float cut = EaseOut(Span(u, 0.28f, 0.56f));
    float back = Smooth(Span(u, 0.62f, 1));
    float engaged = wind * (1 - back);
    float yaw = nk::Lerp(from * wind, to, cut) * (1 - back);
    p.armEuler[R] = {nk::Lerp(-20, -84, engaged), yaw, nk::Lerp(10, 0, engaged)};
    p.elbow[R] = nk::Lerp(nk::Lerp(-55, -40, wind), -4, cut * (1 - back));
    p.armEuler[L] = {nk::Lerp(6, -28, engaged), 0, nk::Lerp(-12, -38, engaged)};
    p.elbow[L] = nk::Lerp(-20, -52, engaged);
    p.bodyEuler = {10 * engaged, nk::Lerp(twist * wind, -twist * 1.2f, cut) * (1 - back), 0};
    p.headEuler.y = -0.4f * p.bodyEuler.y;
    // Lunge into the cut.
    int trailLeg = 1 - leadLeg;
    p.legEuler[leadLeg].x = -30 * engaged;
    p.knee[leadLeg] = 26 * engaged;
    p.legEuler[trailLeg].x = 24 * engaged;
    p.knee[trailLeg] = 34 * engaged;
    p.hipsOffset.y = -0.05f * engaged;
    p.rootOffset.z = 0.1f * engaged;
    p.trail = 10 + 40 * cut * (1 - back);
    return p;
}

CharacterPose Hurt(float t, RigKind kind) {
    CharacterPose p;
    RestArms(p, kind);
    float u = nk::Clamp01(t);
    float e = u < 0.18f ? EaseOut(u / 0.18f) : 1 - Smooth(Span(u, 0.18f, 1));
    p.bodyEuler = {-26 * e, 0, 6 * e};
    p.headEuler.x = -24 * e;
    p.armEuler[L] += nk::Vec3{-22, 0, -42} * e;
    p.armEuler[R] += nk::Vec3{-22, 0, 42} * e;
    p.knee[L] = p.knee[R] = 22 * e;
    p.hipsOffset.y = -0.03f * e;
    p.rootOffset.z = -0.07f * e;
    p.trail = 6 + 30 * e;
    return p;
}

CharacterPose DeathBackward(float t, RigKind kind) {
    CharacterPose p;
    RestArms(p, kind);
    float u = nk::Clamp01(t);
    float jolt = Span(u, 0, 0.12f);
    float fall = EaseIn(Span(u, 0.06f, 0.62f));
    float bounce = std::sin(3.14159265f * Span(u, 0.62f, 0.85f));
    // The body twists as it falls and flings its arms wide: lying straight away from a
    // camera that looks along the floor from behind, with the arms over the head, it read
    // as a guard standing with his hands up.
    p.rootEuler = {-90 * fall + 7 * bounce, 38 * fall, 0};
    p.rootOffset = {0, 0.11f * fall, -0.04f * fall};
    p.bodyEuler.x = -14 * jolt * (1 - fall);
    p.headEuler.x = -18 * jolt;
    p.headEuler.y = -30 * fall;
    p.armEuler[L] = {nk::Lerp(-40 * jolt, -95, fall), 0, nk::Lerp(-32, -80, fall)};
    p.armEuler[R] = {nk::Lerp(-40 * jolt, -60, fall), 0, nk::Lerp(36, 85, fall)};
    p.elbow[L] = p.elbow[R] = -22;
    p.legEuler[L].x = -24 * fall;
    p.knee[L] = 34 * fall;
    p.legEuler[R].x = -6 * fall;
    p.knee[R] = 10 * fall;
    p.trail = 40 * fall;
    return p;
}

CharacterPose DeathSpin(float t, RigKind kind) {
    CharacterPose p;
    RestArms(p, kind);
    float u = nk::Clamp01(t);
    float spin = EaseOut(Span(u, 0, 0.72f));
    float fall = EaseIn(Span(u, 0.14f, 0.72f));
    float bounce = std::sin(3.14159265f * Span(u, 0.72f, 0.9f));
    p.rootEuler = {0, 300 * spin, 90 * fall - 6 * bounce};
    p.rootOffset.y = 0.15f * fall;
    p.bodyEuler = {10 * spin * (1 - fall), 0, 0};
    p.headEuler.z = 14 * fall;
    p.armEuler[L] = {-30, 0, -75 * spin};
    p.armEuler[R] = {-20, 0, 65 * spin};
    p.elbow[L] = p.elbow[R] = -20;
    p.legEuler[L] = {-18 * fall, 0, -12 * spin};
    p.legEuler[R] = {10 * fall, 0, 22 * spin};
    p.knee[L] = 32 * fall;
    p.knee[R] = 18 * fall;
    p.trail = 55 * spin;
    return p;
}

CharacterPose Shoot(float t, RigKind kind) {
    CharacterPose p;
    // Each play is one shot: the kick peaks as the play starts and settles before the next.
    float c = t - std::floor(t);
    float kick = std::exp(-c * 9);
    p.armEuler[R] = {-88 - 10 * kick, 4, 2};
    p.elbow[R] = -4;
    p.armEuler[L] = {-80 - 8 * kick, 40, -2};
    p.elbow[L] = -26;
    p.weaponOffset = {0, 0.07f * kick, 0};
    p.bodyEuler = {-6 * kick, 10, 0};
    p.headEuler = {2, -8, 0};
    p.legEuler[L] = {-14, 0, -4};
    p.knee[L] = 12;
    p.legEuler[R] = {14, 0, 4};
    p.knee[R] = 16;
    p.hipsOffset.y = -0.02f;
    p.trail = 8 + 10 * kick;
    if (!IsArmed(kind)) p.weaponOffset = {};
    return p;
}

CharacterPose Alert(float t, RigKind kind) {
    CharacterPose p;
    ReadyArms(p, kind);
    float u = nk::Clamp01(t);
    float hop = std::sin(3.14159265f * Span(u, 0, 0.45f));
    float breath = std::sin(Phase(t * 0.5f));
    p.hipsOffset.y = 0.09f * hop + 0.005f * breath;
    p.knee[L] = p.knee[R] = 14 * hop;
    p.legEuler[L].x = p.legEuler[R].x = -7 * hop;
    p.bodyEuler = {-8 * hop - 2 + 1.5f * breath, 0, 0};
    p.headEuler.x = -10 * hop - 6;
    p.armEuler[L].z -= 16 * hop;
    p.armEuler[R].z += 16 * hop;
    p.trail = 10 + 20 * hop;
    return p;
}

CharacterPose Search(float t, RigKind kind) {
    CharacterPose p;
    ReadyArms(p, kind);
    float phase = Phase(t);
    float s = std::sin(phase);
    p.headEuler = {-4, 48 * s, 0};
    p.bodyEuler = {3, 14 * s, 0};
    p.hipsOffset.y = -0.02f;
    p.legEuler[L] = {-8, 0, -4};
    p.legEuler[R] = {8, 0, 4};
    p.knee[L] = p.knee[R] = 10;
    p.trail = 8 + 4 * s;
    return p;
}

}  // namespace

std::optional<CharacterMotion> MotionFromName(std::string_view motionName) {
    return nk::EnumFromName<CharacterMotion>(motionName);
}

std::string_view MotionName(CharacterMotion motion) {
    std::string_view name = nk::EnumName(motion);
    return name.empty() ? "Idle" : name;
}

CharacterPose PoseFor(CharacterMotion motion, float t, RigKind kind) {
    switch (motion) {
        case CharacterMotion::Idle:
            return Idle(t, kind);
        case CharacterMotion::Walk:
            return Walk(t, kind);
        case CharacterMotion::Run:
            return Run(t, kind);
        case CharacterMotion::Sneak:
            return Sneak(t, kind);
        case CharacterMotion::KillerRun:
            return KillerRun(t, kind);
        case CharacterMotion::Attack0:
            return Slash(t, kind, 78, -72, 26, L);
        case CharacterMotion::Attack1:
            return Slash(t, kind, -50, 88, -26, R);
        case CharacterMotion::Hurt:
            return Hurt(t, kind);
        case CharacterMotion::Death1:
            return DeathBackward(t, kind);
        case CharacterMotion::Death2:
            return DeathSpin(t, kind);
        case CharacterMotion::Shoot:
            return Shoot(t, kind);
        case CharacterMotion::Alert:
            return Alert(t, kind);
        case CharacterMotion::Search:
            return Search(t, kind);
    }
    return Idle(t, kind);
}

float BlendSeconds(CharacterMotion motion) {
    switch (motion) {
        case CharacterMotion::Attack0:
        case CharacterMotion::Attack1:
        case CharacterMotion::Hurt:
            return 0.05f;
        case CharacterMotion::Shoot:
        case CharacterMotion::Alert:
            return 0.08f;
        case CharacterMotion::Death1:
        case CharacterMotion::Death2:
            return 0.1f;
        default:
            return 0.15f;
    }
}

}  // namespace Core
