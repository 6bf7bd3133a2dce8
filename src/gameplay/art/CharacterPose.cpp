/*
 * Blends two postures field by field, so a rig can ease from one motion into the next.
 */
#include "gameplay/art/CharacterPose.h"

namespace Core {

// Each pose field needs its own line here: one left out would hold its default during a blend and
// jump when the blend ends.
CharacterPose CharacterPose::Lerp(const CharacterPose& a, const CharacterPose& b, float t) {
    auto mix = [t](nk::Vec3 x, nk::Vec3 y) { return nk::Vec3::Lerp(x, y, t); };
    // t is not clamped; an elbow from -90 to 0 at 0.5 gives -45.
    auto mixf = [t](float x, float y) { return x + (y - x) * t; };
    CharacterPose p;
    p.rootOffset = mix(a.rootOffset, b.rootOffset);
    p.rootEuler = mix(a.rootEuler, b.rootEuler);
    p.hipsOffset = mix(a.hipsOffset, b.hipsOffset);
    p.bodyEuler = mix(a.bodyEuler, b.bodyEuler);
    p.headEuler = mix(a.headEuler, b.headEuler);
    for (int side = 0; side < 2; ++side) {
        p.armEuler[side] = mix(a.armEuler[side], b.armEuler[side]);
        p.elbow[side] = mixf(a.elbow[side], b.elbow[side]);
        p.legEuler[side] = mix(a.legEuler[side], b.legEuler[side]);
        p.knee[side] = mixf(a.knee[side], b.knee[side]);
    }
    p.weaponOffset = mix(a.weaponOffset, b.weaponOffset);
    p.trail = mixf(a.trail, b.trail);
    return p;
}

}  // namespace Core
