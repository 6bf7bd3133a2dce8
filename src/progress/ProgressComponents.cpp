/*
 * Ties the template name "MapController" to its component class in the shared registry.
 */
#include "progress/ProgressComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "progress/MapController.h"

namespace Core {

void RegisterProgressComponents() {
    nk::ComponentRegistry::Instance().Register<MapController>("MapController");
}

}  // namespace Core
