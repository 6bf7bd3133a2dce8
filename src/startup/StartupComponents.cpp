/*
 * Puts GameInit into the shared component registry under the text key "GameInit".
 */
#include "startup/StartupComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "startup/GameInit.h"

namespace Core {

void RegisterStartupComponents() {
    nk::ComponentRegistry::Instance().Register<GameInit>("GameInit");
}

}  // namespace Core
