/*
 * Stateless helpers that keep the arrival test, the marker events and the sound call the same for
 * every caller.
 */
#include "gameplay/enemies/guard/GuardSteps.h"

#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/GameObject.h"

namespace Core::GuardSteps {

namespace {
constexpr float kArrivedDistance = 0.1f;
}

// A pending path counts as not arrived, whatever distance the agent reports; after that 0.05 left
// is arrival and 0.1 is not.
bool Arrived(const nk::NavMeshAgent& agent) {
    return !agent.pathPending() && agent.remainingDistance() < kArrivedDistance;
}

void SetEnemyTip(bool alert, nk::GameObject& guard) {
    EventManager::Instance().Dispatch(EventType::SetEnemyTip,
                                      GameEvent<bool, nk::Ref<nk::GameObject>>(alert, &guard));
}

// Carries the guard alone, unlike SetEnemyTip's flag and guard pair, so listeners must unpack the
// two differently.
void RemoveEnemyTip(nk::GameObject& guard) {
    EventManager::Instance().Dispatch(EventType::RemoveEnemyTip, nk::Ref<nk::GameObject>(&guard));
}

void PlaySound(const char* clipName) {
    if (AudioManager::Instance) AudioManager::Instance->PlayAudio(clipName);
}

}  // namespace Core::GuardSteps
