/*
 * Shows what a finished level paid, moves the saved skin progress on by a step and leaves through
 * the interlude. OnOpen fills the rows, then goes either to RefreshSkinPrgress, whose tween ends
 * in SkinBarFilled, or straight to ShowButtons. A full bar is emptied and hands over to the unlock
 * panel. Both buttons end in LeaveWithRate and differ in the rate they pass; the money is only
 * displayed here, not added to the user.
 */
#include "ui/panels/SuccessPanel.h"

#include <cmath>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "config/ConfigSkin.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/PlayerController.h"
#include "online/SDKManager.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "progress/Tuning.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"
#include "ui/panels/ModelTable.h"
#include "ui/panels/RewardedButton.h"

namespace Core {

namespace {

// A reference the template leaves unset is skipped, so a layout may drop a row.
void Show(const nk::Ref<nk::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void SetText(const nk::Ref<nk::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// Null without a user module as well as without a user, so callers test one pointer.
User* CurUser() {
    UserModule* users = Modules::Instance().UserModule;
    return users ? users->GetUser() : nullptr;
}

}  // namespace

// The run-time members getMoney, getScore and isUpSkinProgress stay out, as OnOpen sets them
// afresh.
void SuccessPanel::Describe(nk::FieldList<SuccessPanel>& f) {
    DescribePanel(f);
    f.Field("score", &SuccessPanel::score)
        .Field("txtScore", &SuccessPanel::txtScore)
        .Field("killCount", &SuccessPanel::killCount)
        .Field("txtKillCount", &SuccessPanel::txtKillCount)
        .Field("mission", &SuccessPanel::mission)
        .Field("txtMission", &SuccessPanel::txtMission)
        .Field("combo", &SuccessPanel::combo)
        .Field("txtCombo", &SuccessPanel::txtCombo)
        .Field("txtMoney", &SuccessPanel::txtMoney)
        .Field("skinProgress", &SuccessPanel::skinProgress)
        .Field("barSkin", &SuccessPanel::barSkin)
        .Field("txtSkin", &SuccessPanel::txtSkin)
        .Field("btnContinue", &SuccessPanel::btnContinue)
        .Field("showBtnContinueTime", &SuccessPanel::showBtnContinueTime)
        .Field("btnAd", &SuccessPanel::btnAd)
        .Field("txtAdRate", &SuccessPanel::txtAdRate)
        .Field("imageTable", &SuccessPanel::imageTable);
}

void SuccessPanel::Init() {
    SetText(txtAdRate, std::to_string(Tuning::CompleteAdRate()));
    if (SDKManager::Instance) SDKManager::Instance->ShowBanner();
    const auto listen = [this](const nk::Ref<nk::GameObject>& object,
                               void (SuccessPanel::*click)()) {
        if (nk::Button* button = object ? object->GetComponent<nk::Button>() : nullptr)
            button->onClick.AddListener([self = nk::Ref<SuccessPanel>(this), click] {
                // The panel may be gone when the press comes, so the Ref is tested then.
                if (self) (self.get()->*click)();
            });
    };
    listen(btnContinue, &SuccessPanel::BtnContinueClick);
    listen(btnAd, &SuccessPanel::BtnAdClick);
}

void SuccessPanel::OnOpen(const std::any& arg) {
    if (AudioManager* audio = AudioManager::Instance) {
        audio->PlayAudio(kSound);
        audio->MonitorShake(kPhoneShake);
    }
    // The pointer form of any_cast gives null rather than throwing, so an empty argument or one of
    // another type counts as false.
    const bool* up = std::any_cast<bool>(&arg);
    isUpSkinProgress = up && *up;
    LevelModule* level = Modules::Instance().LevelModule;
    RoleModule* role = Modules::Instance().RoleModule;

    const bool rewarded = level && level->IsRewardedLevel();
    Show(killCount, rewarded);
    // Pointers keep the list from copying the Refs. Without a level module these ordinary rows
    // show.
    for (const auto* row : {&score, &mission, &combo}) Show(*row, !rewarded);
    // Hides what an earlier opening left visible; ShowButtons brings both back.
    Show(btnContinue, false);
    Show(btnAd, false);
    // With every skin owned there is nothing left to unlock: the bar stays hidden and still.
    const bool allSkins = role && role->IsAllSkinUnlock();
    Show(skinProgress, !allSkins);

    getMoney = level ? level->GetLevelGotMoney() : 0;
    getScore = level ? level->GetLevelGotScore() : 0;
    SetText(txtMission, "100%");
    MapController* map = level ? level->GetCurMapController() : nullptr;
    SetText(txtKillCount, std::to_string(map ? map->GetKillEnemy() : 0));
    SetText(txtScore, std::to_string(getScore));
    SetText(txtMoney, "+" + std::to_string(getMoney));
    PlayerController* player = role ? role->GetPlayerController() : nullptr;
    SetText(txtCombo, std::to_string(player ? player->GetSuperKillAmount() : 0));

    // Reopened after the unlock the bar starts again from empty: the text must say so too.
    User* user = CurUser();
    const float progress = user ? User::SkinProgressIn(user->skinProgress) : 0.f;
    if (barSkin) barSkin->fillAmount = progress;
    ShowSkinPercent(progress);
    ModelTable::ShowIn(imageTable);
    if (isUpSkinProgress && !allSkins)
        RefreshSkinPrgress();
    else
        ShowButtons();

    if (auto skin = role ? role->GetPlayerSkinConfig() : nullptr)
        EventManager::Instance().Dispatch(EventType::SetUIModel, skin->perfab);
}

// The saved progress changes at once and the bar only catches up, so the step counts even if the
// panel goes before the tween ends. With 0.25 saved and a step of 0.25, the user holds 0.5 and the
// text reads 50% while the bar is still filling.
void SuccessPanel::RefreshSkinPrgress() {
    User* user = CurUser();
    if (!user) return;
    // The bar holds 0..1 whatever the save or the tuning say; a step that is not a number
    // adds nothing.
    const float before = User::SkinProgressIn(user->skinProgress);
    const float after = before + Tuning::SkinProgressUp();
    user->skinProgress = std::isnan(after) ? before : User::SkinProgressIn(after);
    const float progress = user->skinProgress;
    ShowSkinPercent(progress);
    // There is nothing to animate, so the closing step runs directly.
    if (!barSkin) {
        SkinBarFilled();
        return;
    }
    nk::Ref<nk::Image> bar = barSkin;
    // Starts from the fill OnOpen set, which is the old progress. Reading and writing both test
    // the image, because it may go before the tween ends.
    nk::Tween::To([bar] { return bar ? bar->fillAmount : 0.f; },
                  [bar](float fill) {
                      if (bar) bar->fillAmount = fill;
                  },
                  progress, kSkinBarTime)
        ->SetTarget(&barSkin->gameObject())
        ->OnComplete([self = nk::Ref<SuccessPanel>(this)] {
            if (self) self->SkinBarFilled();
        });
}

// Rounding down keeps 100% for a full bar: 0.996 gives 99.6 and shows 99%.
void SuccessPanel::ShowSkinPercent(float progress) {
    SetText(txtSkin, std::to_string(static_cast<int>(std::floor(progress * 100))) + "%");
}

void SuccessPanel::SkinBarFilled() {
    User* user = CurUser();
    // A step that adds up to exactly one is what the tuning promises; any other passes one by.
    if (user && user->skinProgress == 1.f) {
        // Emptied before the panels switch, because the reopened success panel reads this value
        // for its bar.
        user->skinProgress = 0;
        if (UIManager* ui = UIManager::Instance) {
            ui->OpenPanel("SkinUnlockPanel");
            ui->ClosePanel("SuccessPanel");
        }
    }
    ShowButtons();
}

void SuccessPanel::ShowButtons() {
    Show(btnAd, true);
    // Holds the button's Ref and not the panel, so the callback does not depend on the panel still
    // being there.
    Schedules::AddTimer(showBtnContinueTime, [button = btnContinue] { Show(button, true); });
}

void SuccessPanel::BtnContinueClick() {
    LeaveWithRate(1);
}

void SuccessPanel::BtnAdClick() {
    RewardedButton::Send("af_coin_trible_click");
    // Read once at the press, so the rate stays the same however long the video runs.
    const int rate = Tuning::CompleteAdRate();
    // No video is shown on this path: the reward follows at once, with both events still sent.
    if (RewardedButton::SkipsAd()) {
        RewardedButton::Send("af_coin_trible_success");
        LeaveWithRate(rate);
        return;
    }
    // The answer comes later, when the player may have left by the continue button; the IsOpen
    // test then keeps the interlude from opening a second time.
    RewardedButton::ShowVideo([self = nk::Ref<SuccessPanel>(this), rate](bool watched) {
        // Left as it was: the player may press again.
        if (!watched || !self || !self->IsOpen()) return;
        RewardedButton::Send("af_coin_trible_success");
        self->LeaveWithRate(rate);
    });
}

void SuccessPanel::LeaveWithRate(int rate) {
    UIManager* ui = UIManager::Instance;
    // Without a UI manager the panel stays as it is.
    if (!ui) return;
    ui->ClosePanel("SuccessPanel");
    ui->OpenPanel("InterludePanel", std::make_shared<Event<bool, int>>(false, rate));
}

}  // namespace Core
