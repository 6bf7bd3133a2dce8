/*
 * Enters the NavMeshAgent type under its string key in the process-wide component registry.
 */
#include "platform/navigation/NavigationComponents.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void RegisterNavigationComponents() {
    ComponentRegistry::Instance().Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace nk
