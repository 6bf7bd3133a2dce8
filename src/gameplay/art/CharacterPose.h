#pragma once
// One frame of a character's posture: joint rotations (Euler degrees, local to each
// joint's parent) and the few offsets the motions move. Plain values, so poses blend
// without touching the scene.

#include "platform/math/Vec.h"

namespace Core {

struct CharacterPose {
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;

    // The whole body, turning about the feet (falls, spins).
    nk::Vec3 rootOffset;
    nk::Vec3 rootEuler;
    // The pelvis: bob and crouch; the legs hang from it.
    nk::Vec3 hipsOffset;
    // Torso above the waist: lean (+x forward) and twist (+y to the right).
    nk::Vec3 bodyEuler;
    nk::Vec3 headEuler;
    // Shoulders: +x swings a hanging arm back; +z raises the right arm out to the side, -z
    // the left one.
    nk::Vec3 armEuler[2];
    float elbow[2] = {0, 0};  // negative bends the forearm forward
    nk::Vec3 legEuler[2];     // +x swings a leg back
    float knee[2] = {0, 0};   // positive bends the shin back
    nk::Vec3 weaponOffset;    // in the hand's space: recoil
    float trail = 0;          // scarf or loot bag swinging back, degrees

    static CharacterPose Lerp(const CharacterPose& a, const CharacterPose& b, float t);
};

}  // namespace Core
