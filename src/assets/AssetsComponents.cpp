/*
 * Binds the class names used in scene and template data to this folder's component types, so it
 * has to run before data naming them is loaded.
 */
#include "assets/AssetsComponents.h"

#include "assets/Effect.h"
#include "assets/EffectManager.h"
#include "assets/PlayEffect.h"
#include "assets/ResManager.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterAssetsComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<ResManager>("ResManager");
    registry.Register<Effect>("Effect");
    registry.Register<EffectManager>("EffectManager");
    registry.Register<PlayEffect>("PlayEffect");
}

}  // namespace Core
