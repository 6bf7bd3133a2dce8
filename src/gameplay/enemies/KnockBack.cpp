#include "gameplay/enemies/KnockBack.h"

#include "config/Global.h"
#include "core/Modules.h"
#include "platform/engine/Engine.h"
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
    const float distance =
        Global::Instance ? static_cast<float>(Global::Instance->beat_back_distance) : 0.f;
    return enemy.position() + dir * distance;
}

void KnockBack::SlideBack(nk::Transform& enemy, nk::Vec3 curBackPos) {
    const float speed = Global::Instance ? Global::Instance->beat_back_speed : 0.f;
    const float blend = nk::Clamp01(nk::Engine::Instance().clock().deltaTime() * speed);
    enemy.SetPosition(nk::Vec3::Lerp(enemy.position(), curBackPos, blend));
}

}  // namespace Core
