/*
 * Binds component classes to the names the registry knows them by; this must run before anything
 * creates one by name.
 */
#include "core/CoreComponents.h"

#include "core/DontDestory.h"
#include "core/Schedules.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterCoreComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<Schedules>("Schedules");
    registry.Register<DontDestory>("DontDestory");
}

}  // namespace Core
