/*
 * Enters the four prop behaviours in the shared component registry, each under the string by which
 * a template names it, so changing a string breaks templates that use it.
 */
#include "gameplay/props/PropsComponents.h"

#include "gameplay/props/CameraFollow.h"
#include "gameplay/props/EndPortal.h"
#include "gameplay/props/NavMeshTest.h"
#include "gameplay/props/Spinner.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterPropsComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<Spinner>("Spinner");
    registry.Register<CameraFollow>("CameraFollow");
    registry.Register<EndPortal>("EndPortal");
    registry.Register<NavMeshTest>("NavMeshTest");
}

}  // namespace Core
