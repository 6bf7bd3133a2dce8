/*
 * Adds the user module to the module catalog as "UserModule".
 */
#include "progress/ProgressModules.h"

#include "core/ModuleCatalog.h"
#include "progress/UserModule.h"

namespace Core {

void RegisterProgressModules() {
    ModuleCatalog::Instance().Add<UserModule>("UserModule");
}

}  // namespace Core
