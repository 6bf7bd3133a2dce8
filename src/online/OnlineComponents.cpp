#include "online/OnlineComponents.h"

#include "online/AppFlyersManager.h"
#include "online/SDKManager.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterOnlineComponents() {
    nk::ComponentRegistry::Instance().Register<AppFlyersManager>("AppFlyersManager");
    nk::ComponentRegistry::Instance().Register<SDKManager>("SDKManager");
}

}  // namespace Core
