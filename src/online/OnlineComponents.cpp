#include "online/OnlineComponents.h"

#include "online/NetWorks.h"
#include "online/Reporter.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterOnlineComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<NetWork::NetWorks>("NetWorks");
    registry.Register<Reporter>("Reporter");
}

}  // namespace Core
