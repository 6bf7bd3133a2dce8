#pragma once
// The guard dies: it faces the player, drops its money and its collider at once, slides
// back while the death animation plays, and a second later becomes a body of the map.

#include "platform/animation/StateBehaviour.h"
#include "platform/math/Vec.h"

namespace nk {
class Transform;
}

namespace Core {

class NormalEnemyController;

class NormalEnemyDeathState final : public nk::StateBehaviour {
public:
    static constexpr float kDeathDelay = 1;

    nk::Transform* transform = nullptr;
    NormalEnemyController* controller = nullptr;
    nk::Vec3 dir;
    nk::Vec3 curBackPos;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
};

}  // namespace Core
