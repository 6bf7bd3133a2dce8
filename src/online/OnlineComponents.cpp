#include "online/OnlineComponents.h"

#include "online/AppFlyersManager.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterOnlineComponents() {
    nk::ComponentRegistry::Instance().Register<AppFlyersManager>("AppFlyersManager");
}

}  // namespace Core
