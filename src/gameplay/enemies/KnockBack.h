#pragma once
// Where a knife hit throws an enemy, shared by the hurt and death states of every enemy:
// Global.beat_back_distance straight away from the player, as far as its body goes before it
// would sink into a wall, reached by frame time × Global.beat_back_speed of the remaining way
// each frame.

#include "platform/math/Vec.h"

namespace nk {
class Transform;
}  // namespace nk

namespace Core {

class KnockBack {
public:
    // Room kept between a thrown body's capsule and a wall, for the rig's boots and elbows
    // that reach a little past the capsule.
    static constexpr float kWallMargin = 0.05f;
    // The sweep's step: well under the thinnest wall, so the body never skips one.
    static constexpr float kSweepStep = 0.05f;

    // The unit direction from the player to the enemy on the floor; zero without a player.
    static nk::Vec3 AwayFromPlayer(const nk::Transform& enemy);
    static nk::Vec3 BackPosition(const nk::Transform& enemy, nk::Vec3 dir);
    static void SlideBack(nk::Transform& enemy, nk::Vec3 curBackPos);
};

}  // namespace Core
