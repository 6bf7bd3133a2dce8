#include "assets/AssetsComponents.h"

#include "assets/ResManager.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterAssetsComponents() {
    nk::ComponentRegistry::Instance().Register<ResManager>("ResManager");
}

}  // namespace Core
