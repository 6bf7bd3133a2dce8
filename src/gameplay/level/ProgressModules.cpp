/*
 * Adds three module types to the catalogue, each under its own name as key; a renamed key must
 * change at every lookup.
 */
#include "gameplay/level/ProgressModules.h"

#include "core/ModuleCatalog.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/RoleModule.h"
#include "progress/UserModule.h"

namespace Core {

void RegisterProgressModules() {
    ModuleCatalog::Instance().Add<UserModule>("UserModule");
    ModuleCatalog::Instance().Add<LevelModule>("LevelModule");
    ModuleCatalog::Instance().Add<RoleModule>("RoleModule");
}

}  // namespace Core
