/*
 * Enters LoginModule in the module catalogue under its own class name.
 */
#include "sceneflow/SceneFlowModules.h"

#include "core/ModuleCatalog.h"
#include "sceneflow/LoginModule.h"

namespace Core {

void RegisterSceneFlowModules() {
    ModuleCatalog::Instance().Add<LoginModule>("LoginModule");
}

}  // namespace Core
