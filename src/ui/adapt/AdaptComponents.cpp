/*
 * Enters six component types in the shared component registry, each under a text key spelled like
 * its class.
 */
#include "ui/adapt/AdaptComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/adapt/AdapterCamera.h"
#include "ui/adapt/BgScaler.h"
#include "ui/adapt/ColorCache.h"
#include "ui/adapt/FitWidthCamera.h"
#include "ui/adapt/ReverseMaskedImage.h"
#include "ui/adapt/SafeArea.h"

namespace Core {

void RegisterAdaptComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    // The compiler does not check these keys against the types, so renaming a class leaves its key
    // unchanged.
    registry.Register<AdapterCamera>("AdapterCamera");
    registry.Register<BgScaler>("BgScaler");
    registry.Register<ColorCache>("ColorCache");
    registry.Register<FitWidthCamera>("FitWidthCamera");
    registry.Register<ReverseMaskedImage>("ReverseMaskedImage");
    registry.Register<SafeArea>("SafeArea");
}

}  // namespace Core
