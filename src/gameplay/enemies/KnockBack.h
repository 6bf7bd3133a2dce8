#pragma once
// Where a knife hit throws an enemy, shared by the hurt and death states of every enemy:
// Global.beat_back_distance straight away from the player, short of the first wall on the
// way, reached by frame time × Global.beat_back_speed of the remaining way each frame.

#include "platform/math/Vec.h"

namespace nk {
class Transform;
}  // namespace nk

namespace Core {

class KnockBack {
public:
    // Room kept between a thrown body's centre and the wall that stops it: a little more
    // than the widest enemy's radius, so no body ends inside a wall or beyond it.
    static constexpr float kWallClearance = 0.55f;

    // The unit direction from the player to the enemy on the floor; zero without a player.
    static nk::Vec3 AwayFromPlayer(const nk::Transform& enemy);
    static nk::Vec3 BackPosition(const nk::Transform& enemy, nk::Vec3 dir);
    static void SlideBack(nk::Transform& enemy, nk::Vec3 curBackPos);
};

}  // namespace Core
