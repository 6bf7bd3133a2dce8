#include "gameplay/enemies/RewardedEnemyMoveState.h"

#include <random>

#include "core/GameLayers.h"
#include "gameplay/enemies/RewardedEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tween.h"

namespace Core {

void RewardedEnemyMoveState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<RewardedEnemyController>(animator.GetComponent<RewardedEnemyController>());
}

void RewardedEnemyMoveState::OnStateUpdate(nk::Animator&) {
    if (!controller) return;
    nk::Transform& t = controller->transform();
    const float dt = nk::Engine::Instance().clock().deltaTime();
    t.SetPosition(t.position() + t.forward() * dt * controller->moveSpeed);
    static const int kWallMask = nk::LayerMask::Bit(GameLayers::kWall);
    if (!nk::Engine::Instance().Use<nk::PhysicsWorld>().Raycast(t.position(), t.forward(), hit,
                                                                kWallReach, kWallMask))
        return;
    // A fresh turn on every frame the wall is still ahead: the latest one wins, and the
    // enemy keeps turning until it looks clear of the wall.
    std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
    const int angle = nk::UniformInt(random, kTurnMin, kTurnMax);
    nk::Tween::Rotate(t, t.eulerAngles() + nk::Vec3{0, static_cast<float>(angle), 0}, kTurnTime);
}

}  // namespace Core
