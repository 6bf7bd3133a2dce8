/*
 * Makes GameSceneManager known to the component registry under the name that scene data uses.
 */
#include "sceneflow/SceneFlowComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "sceneflow/GameSceneManager.h"

namespace Core {

void RegisterSceneFlowComponents() {
    nk::ComponentRegistry::Instance().Register<GameSceneManager>("GameSceneManager");
}

}  // namespace Core
