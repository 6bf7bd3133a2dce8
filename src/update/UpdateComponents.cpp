/*
 * Enters ResUpdateManager in the component registry under the string of its class name.
 */
#include "update/UpdateComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "update/ResUpdateManager.h"

namespace Core {

void RegisterUpdateComponents() {
    nk::ComponentRegistry::Instance().Register<ResUpdateManager>("ResUpdateManager");
}

}  // namespace Core
