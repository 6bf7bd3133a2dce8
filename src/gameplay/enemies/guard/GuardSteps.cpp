#include "gameplay/enemies/guard/GuardSteps.h"

#include <algorithm>

#include "assets/audio/AudioManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/Modules.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/GameObject.h"
#include "progress/RoleModule.h"

namespace Core::GuardSteps {

namespace {
constexpr float kArrivedDistance = 0.1f;
}

bool Arrived(const nk::NavMeshAgent& agent) {
    return !agent.pathPending() && agent.remainingDistance() < kArrivedDistance;
}

void SetEnemyTip(bool alert, nk::GameObject& guard) {
    EventManager::Instance().Dispatch(EventType::SetEnemyTip,
                                      GameEvent<bool, nk::Ref<nk::GameObject>>(alert, &guard));
}

void RemoveEnemyTip(nk::GameObject& guard) {
    EventManager::Instance().Dispatch(EventType::RemoveEnemyTip, nk::Ref<nk::GameObject>(&guard));
}

nk::Vec3 AwayFromPlayer(const nk::Transform& guard) {
    RoleModule* role = Modules::Instance().RoleModule;
    nk::GameObject* player = role ? role->GetPlayer() : nullptr;
    if (!player) return {};
    nk::Vec3 away = guard.position() - player->transform().position();
    away.y = 0;
    return away.Normalized();
}

nk::Vec3 BeatBackPoint(const nk::Transform& guard, nk::Vec3 away) {
    const int distance = Global::Instance ? Global::Instance->beat_back_distance : 0;
    return guard.position() + away * static_cast<float>(distance);
}

void StepBeatBack(nk::Transform& guard, nk::Vec3 backPoint) {
    const float speed = Global::Instance ? Global::Instance->beat_back_speed : 0.f;
    const float share = std::min(1.f, nk::Engine::Instance().clock().deltaTime() * speed);
    guard.SetPosition(nk::Vec3::Lerp(guard.position(), backPoint, share));
}

void PlaySound(const char* clipName) {
    if (AudioManager::Instance) AudioManager::Instance->PlayAudio(clipName);
}

}  // namespace Core::GuardSteps
