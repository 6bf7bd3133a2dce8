/*
 * Enters the UI framework's four component types in the shared registry. It should run before
 * scene data or templates that name them are loaded, since those names are resolved there.
 */
#include "ui/framework/FrameworkComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/framework/BaseMonoBehavior.h"
#include "ui/framework/CommonPanel.h"
#include "ui/framework/GridWrap.h"
#include "ui/framework/UIManager.h"

namespace Core {

void RegisterFrameworkComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<UIManager>("UIManager");
    registry.Register<CommonPanel>("CommonPanel");
    registry.Register<BaseMonoBehavior>("BaseMonoBehavior");
    registry.Register<GridWrap>("GridWrap");
}

}  // namespace Core
