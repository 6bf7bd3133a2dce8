/*
 * Ties a template component name to its C++ type, so the string must match the templates.
 */
#include "gameplay/level/ProgressComponents.h"

#include "gameplay/level/MapController.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterProgressComponents() {
    nk::ComponentRegistry::Instance().Register<MapController>("MapController");
}

}  // namespace Core
