/*
 * Splits a throw into steps that share no state: a state calls AwayFromPlayer and BackPosition
 * once on entering, keeps the results, and passes the target to SlideBack every update.
 */
#include "gameplay/enemies/KnockBack.h"

#include <algorithm>

#include "config/Global.h"
#include "core/GameLayers.h"
#include "core/Modules.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "progress/RoleModule.h"

namespace Core {

nk::Vec3 KnockBack::AwayFromPlayer(const nk::Transform& enemy) {
    const RoleModule* role = Modules::Instance().RoleModule;
    const nk::GameObject* player = role ? role->GetPlayer() : nullptr;
    if (!player) return {};
    nk::Vec3 away = enemy.position() - player->transform().position();
    away.y = 0;  // thrown along the floor, never into it
    return away.Normalized();
}

nk::Vec3 KnockBack::BackPosition(const nk::Transform& enemy, nk::Vec3 dir) {
    float distance =
        Global::Instance ? static_cast<float>(Global::Instance->beat_back_distance) : 0.f;
    if (distance <= 0 || dir.SqrLength() == 0) return enemy.position();
    // Knee-high: under the top of every wall, and walls only, never the body itself.
    const nk::Vec3 from = enemy.position() + nk::Vec3{0, 0.3f, 0};
    nk::RaycastHit hit;
    const int walls = 1 << GameLayers::kWall;
    // The ray reaches past the goal by the clearance, so a wall just behind it counts too. For a
    // throw of 2, a wall at 2.4 shortens it to 1.85, one at 1.5 to 0.95, and one at 0.4 to 0.
    if (nk::Engine::Instance().Use<nk::PhysicsWorld>().Raycast(from, dir, hit,
                                                               distance + kWallClearance, walls))
        distance = std::max(0.f, hit.distance - kWallClearance);
    return enemy.position() + dir * distance;
}

void KnockBack::SlideBack(nk::Transform& enemy, nk::Vec3 curBackPos) {
    const float speed = Global::Instance ? Global::Instance->beat_back_speed : 0.f;
    // Clamped so that a long frame lands on the target instead of passing it. At speed 10 a frame
    // of 0.02 s covers 0.2 of the remaining way.
    const float blend = nk::Clamp01(nk::Engine::Instance().clock().deltaTime() * speed);
    enemy.SetPosition(nk::Vec3::Lerp(enemy.position(), curBackPos, blend));
}

}  // namespace Core
