#include "app/StateReport.h"

#include "core/Modules.h"
#include "platform/device/Device.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"

namespace app {

nlohmann::json BuildStateReport(nk::Engine& engine) {
    nlohmann::json report;
    report["frames"] = engine.clock().frameCount();
    report["gameTime"] = engine.clock().time();
    report["objects"] = engine.scene().objectCount();
    report["panels"] = Core::UIManager::Instance ? Core::UIManager::Instance->OpenPanelNames()
                                                 : std::vector<std::string>();
    nk::Device& device = engine.Use<nk::Device>();
    report["device"] = {{"platform", device.PlatformName()}, {"mobile", device.IsMobilePlatform()}};
    if (Core::UserModule* users = Core::Modules::Instance().UserModule) {
        if (const Core::User* user = users->GetUser()) {
            report["uid"] = user->Uid;
            report["level"] = user->Level;
            report["node"] = user->Node;
            report["skin"] = user->skin;
            report["money"] = users->GetCurrency(Core::CurrencyType::Money);
            report["health"] = user->Health;
        }
    }
    return report;
}

}  // namespace app
