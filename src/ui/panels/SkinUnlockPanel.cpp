/*
 * Offers one random locked skin in exchange for a rewarded video. OnOpen draws the skin and keeps
 * it in config, so the model, the name and the later grant all concern the same one. Getting the
 * skin and giving it up both close the panel, and OnCLose then brings up the success panel.
 */
#include "ui/panels/SkinUnlockPanel.h"

#include <algorithm>

#include "config/ConfigSkin.h"
#include "core/EventManager.h"
#include "core/Modules.h"
#include "gameplay/level/RoleModule.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"
#include "ui/localisation/LanUtil.h"
#include "ui/panels/ModelTable.h"
#include "ui/panels/RewardedButton.h"

namespace Core {

void SkinUnlockPanel::Describe(nk::FieldList<SkinUnlockPanel>& f) {
    DescribePanel(f);
    f.Field("imageTable", &SkinUnlockPanel::imageTable)
        .Field("btnGet", &SkinUnlockPanel::btnGet)
        .Field("btnGiveUp", &SkinUnlockPanel::btnGiveUp)
        .Field("txtSkinName", &SkinUnlockPanel::txtSkinName);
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
    // Drawn afresh at each opening. It is null when the role module offers nothing; the name is
    // then blank and BtnGetClick does nothing beyond reporting the click.
    config = role ? role->GetRandomLockSkin() : nullptr;
    ModelTable::ShowIn(imageTable);
    if (config) EventManager::Instance().Dispatch(EventType::SetUIModel, config->perfab);
    if (txtSkinName)
        txtSkinName->text = config && config->name_id ? LanUtil::GetLanStr(config->name_id) : "";
}

void SkinUnlockPanel::OnCLose() {
    // Back to the level's result, whose skin progress was counted already.
    if (UIManager::Instance) UIManager::Instance->OpenPanel("SuccessPanel", false);
}

void SkinUnlockPanel::BtnGetClick() {
    // The button's ButtonSound plays the click.
    RewardedButton::Send("af_skin_obtain_level_click");
    if (!config) return;
    if (RewardedButton::SkipsAd()) {
        Grant();
        return;
    }
    RewardedButton::ShowVideo([self = nk::Ref<SkinUnlockPanel>(this)](bool watched) {
        // A video that was not watched to the end leaves the panel open, and the player can try
        // again or give up.
        if (self && watched) self->Grant();
    });
}

void SkinUnlockPanel::Grant() {
    UserModule* users = Modules::Instance().UserModule;
    RoleModule* role = Modules::Instance().RoleModule;
    User* user = users ? users->GetUser() : nullptr;
    // The panel may have been closed while the video played.
    if (!user || !role || !config || !open) return;
    RewardedButton::Send("af_skin_obtain_level_success");
    // Keeps each id in the list once: with skins 1 and 4 owned, granting 4 leaves the list as it
    // is and only puts the skin on.
    if (std::find(user->unlockSkins.begin(), user->unlockSkins.end(), config->id) ==
        user->unlockSkins.end())
        user->unlockSkins.push_back(config->id);
    // The skin is worn at once, and the record is changed before InitPlayer rebuilds the player.
    user->skin = config->id;
    role->InitPlayer(false, false);
    if (UIManager::Instance) UIManager::Instance->ClosePanel("SkinUnlockPanel");
}

void SkinUnlockPanel::BtnGiveUpClick() {
    if (UIManager::Instance) UIManager::Instance->ClosePanel("SkinUnlockPanel");
}

}  // namespace Core
