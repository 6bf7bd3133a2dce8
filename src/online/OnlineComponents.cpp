/*
 * Enters four component types in the engine's registry, each under a fixed string. Renaming a
 * class leaves its string as it is; changing the string changes the registered name.
 */
#include "online/OnlineComponents.h"

#include "online/AppFlyersManager.h"
#include "online/NetWorks.h"
#include "online/Reporter.h"
#include "online/SDKManager.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterOnlineComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<AppFlyersManager>("AppFlyersManager");
    registry.Register<SDKManager>("SDKManager");
    registry.Register<NetWork::NetWorks>("NetWorks");
    registry.Register<Reporter>("Reporter");
}

}  // namespace Core
