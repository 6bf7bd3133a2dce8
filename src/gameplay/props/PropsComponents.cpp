#include "gameplay/props/PropsComponents.h"

#include "gameplay/props/Spinner.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterPropsComponents() {
    nk::ComponentRegistry::Instance().Register<Spinner>("Spinner");
}

}  // namespace Core
