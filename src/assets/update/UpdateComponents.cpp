/*
 * Enters ResUpdateManager in the platform's component registry under the name "ResUpdateManager".
 */
#include "assets/update/UpdateComponents.h"

#include "assets/update/ResUpdateManager.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterUpdateComponents() {
    nk::ComponentRegistry::Instance().Register<ResUpdateManager>("ResUpdateManager");
}

}  // namespace Core
