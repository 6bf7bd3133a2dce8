#include "app/Registration.h"

#include "assets/AssetsComponents.h"
#include "core/CoreComponents.h"
#include "core/startup/StartupComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "progress/ProgressModules.h"

namespace app {

void RegisterEverything() {
    nk::RegisterPhysicsComponents();
    nk::RegisterAnimationComponents();
    nk::RegisterNavigationComponents();
    Core::RegisterCoreComponents();
    Core::RegisterStartupComponents();
    Core::RegisterAssetsComponents();
    Core::RegisterProgressModules();
}

}  // namespace app
