/*
 * Fills the component registry with one entry for each panel component, pairing the C++ class with
 * a string key. Each key is spelled exactly like its class, and the panels pass the same spelling
 * to the UI manager when they open or close one another, as with "SuccessPanel".
 */
#include "ui/panels/PanelsComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/panels/FailPanel.h"
#include "ui/panels/GamePause.h"
#include "ui/panels/GroupLevel.h"
#include "ui/panels/InterludePanel.h"
#include "ui/panels/LevelSelectPanel.h"
#include "ui/panels/LoadingPanel.h"
#include "ui/panels/LoginPanel.h"
#include "ui/panels/MainPanel.h"
#include "ui/panels/ModelTable.h"
#include "ui/panels/PausePanel.h"
#include "ui/panels/ResUpdatePanel.h"
#include "ui/panels/SettingPanel.h"
#include "ui/panels/ShopPanel.h"
#include "ui/panels/SkinUnlockPanel.h"
#include "ui/panels/SuccessPanel.h"

namespace Core {

// The key is a plain string that the compiler does not check against the type beside it, so
// renaming a class means changing its key and the places that use that string too. A panel
// template can create its component only once this has run.
void RegisterPanelsComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<LoginPanel>("LoginPanel");
    registry.Register<LoadingPanel>("LoadingPanel");
    registry.Register<InterludePanel>("InterludePanel");
    registry.Register<MainPanel>("MainPanel");
    registry.Register<GroupLevel>("GroupLevel");
    registry.Register<PausePanel>("PausePanel");
    registry.Register<GamePause>("GamePause");
    registry.Register<SettingPanel>("SettingPanel");
    registry.Register<ResUpdatePanel>("ResUpdatePanel");
    registry.Register<ShopPanel>("ShopPanel");
    registry.Register<SkinUnlockPanel>("SkinUnlockPanel");
    registry.Register<ModelTable>("ModelTable");
    registry.Register<SuccessPanel>("SuccessPanel");
    registry.Register<FailPanel>("FailPanel");
    registry.Register<LevelSelectPanel>("LevelSelectPanel");
}

}  // namespace Core
