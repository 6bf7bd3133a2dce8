/*
 * Hands the LoginModule type to the shared catalogue under its class name.
 */
#include "core/sceneflow/SceneFlowModules.h"

#include "core/ModuleCatalog.h"
#include "core/sceneflow/LoginModule.h"

namespace Core {

void RegisterSceneFlowModules() {
    ModuleCatalog::Instance().Add<LoginModule>("LoginModule");
}

}  // namespace Core
