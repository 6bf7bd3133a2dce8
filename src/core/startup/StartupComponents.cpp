/*
 * Binds the string "GameInit" to its class, so renaming it breaks scene data.
 */
#include "core/startup/StartupComponents.h"

#include "core/startup/GameInit.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterStartupComponents() {
    nk::ComponentRegistry::Instance().Register<GameInit>("GameInit");
}

}  // namespace Core
