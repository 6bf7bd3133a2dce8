#include "ui/panels/SkinUnlockPanel.h"

#include <algorithm>

#include "config/ConfigSkin.h"
#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "core/EventManager.h"
#include "core/Modules.h"
#include "online/AppFlyersManager.h"
#include "online/SDKManager.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "progress/RoleModule.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"
#include "ui/panels/ModelTable.h"

namespace Core {

namespace {

void SendAf(const char* key) {
    if (AppFlyersManager::Instance) AppFlyersManager::Instance->SendMessage(key);
}

}  // namespace

void SkinUnlockPanel::Describe(nk::FieldList<SkinUnlockPanel>& f) {
    DescribePanel(f);
    f.Field("imageTable", &SkinUnlockPanel::imageTable)
        .Field("btnGet", &SkinUnlockPanel::btnGet)
        .Field("btnGiveUp", &SkinUnlockPanel::btnGiveUp);
}

void SkinUnlockPanel::OnCreate() {
    const auto listen = [this](const nk::Ref<nk::GameObject>& object,
                               void (SkinUnlockPanel::*click)()) {
        if (nk::Button* button = object ? object->GetComponent<nk::Button>() : nullptr)
            button->onClick.AddListener([self = nk::Ref<SkinUnlockPanel>(this), click] {
                if (self) (self.get()->*click)();
            });
    };
    listen(btnGet, &SkinUnlockPanel::BtnGetClick);
    listen(btnGiveUp, &SkinUnlockPanel::BtnGiveUpClick);
}

void SkinUnlockPanel::OnOpen(const std::any&) {
    RoleModule* role = Modules::Instance().RoleModule;
    config = role ? role->GetRandomLockSkin() : nullptr;
    ModelTable::ShowIn(imageTable);
    if (config) EventManager::Instance().Dispatch(EventType::SetUIModel, config->perfab);
}

void SkinUnlockPanel::OnCLose() {
    // Back to the level's result, whose skin progress was counted already.
    if (UIManager::Instance) UIManager::Instance->OpenPanel("SuccessPanel", false);
}

void SkinUnlockPanel::BtnGetClick() {
    // The button's ButtonSound plays the click.
    SendAf("af_skin_obtain_level_click");
    if (!config) return;
    if (DataManager::Setting && DataManager::Setting->isSkipAd) {
        Grant();
        return;
    }
    if (!SDKManager::Instance) return;
    SDKManager::Instance->ShowRewardedVideo(
        [self = nk::Ref<SkinUnlockPanel>(this)](const std::shared_ptr<const RewardResult>& result) {
            if (self && result && result->Success && result->IsWatchOut) self->Grant();
        });
}

void SkinUnlockPanel::Grant() {
    UserModule* users = Modules::Instance().UserModule;
    RoleModule* role = Modules::Instance().RoleModule;
    User* user = users ? users->GetUser() : nullptr;
    // The panel may have been closed while the video played.
    if (!user || !role || !config || !open) return;
    SendAf("af_skin_obtain_level_success");
    if (std::find(user->unlockSkins.begin(), user->unlockSkins.end(), config->id) ==
        user->unlockSkins.end())
        user->unlockSkins.push_back(config->id);
    user->skin = config->id;
    role->InitPlayer(false, false);
    if (UIManager::Instance) UIManager::Instance->ClosePanel("SkinUnlockPanel");
}

void SkinUnlockPanel::BtnGiveUpClick() {
    if (UIManager::Instance) UIManager::Instance->ClosePanel("SkinUnlockPanel");
}

}  // namespace Core
