/*
 * Enters IndicatorMeshCreate in the one shared registry, with its class name spelled out as the
 * string key.
 */
#include "gameplay/viewcone/ViewConeComponents.h"

#include "gameplay/viewcone/IndicatorMeshCreate.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterViewConeComponents() {
    nk::ComponentRegistry::Instance().Register<IndicatorMeshCreate>("IndicatorMeshCreate");
}

}  // namespace Core
