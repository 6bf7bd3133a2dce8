#include "ui/adapt/AdaptComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/adapt/AdapterCamera.h"

namespace Core {

void RegisterAdaptComponents() {
    nk::ComponentRegistry::Instance().Register<AdapterCamera>("AdapterCamera");
}

}  // namespace Core
