/*
 * Maps the name "GameSceneManager" to its class; scene data must use exactly that string.
 */
#include "core/sceneflow/SceneFlowComponents.h"

#include "core/sceneflow/GameSceneManager.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterSceneFlowComponents() {
    nk::ComponentRegistry::Instance().Register<GameSceneManager>("GameSceneManager");
}

}  // namespace Core
