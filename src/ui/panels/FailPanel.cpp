/*
 * Runs the panel in two phases told apart by isFinish. OnOpen resets the widgets and the
 * countdown, Update runs it down, and OpenFinish, reached by time-out or refusal, swaps the revive
 * widgets for the results and the skip and continue buttons. Each way out closes this panel before
 * it opens the next; the level is moved either here or by the InterludePanel, not by both.
 */
#include "ui/panels/FailPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>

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
#include "platform/engine/Engine.h"
#include "platform/templates/ComponentRegistry.h"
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

void Show(const nk::Ref<nk::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

int FailTime() {
    return Tuning::FailTimer();
}

}  // namespace

void FailPanel::Describe(nk::FieldList<FailPanel>& f) {
    DescribePanel(f);
    f.Field("showBtnTime", &FailPanel::showBtnTime)
        .Field("timeGo", &FailPanel::timeGo)
        .Field("barTime", &FailPanel::barTime)
        .Field("txtTime", &FailPanel::txtTime)
        .Field("btnKeep", &FailPanel::btnKeep)
        .Field("btnRefuse", &FailPanel::btnRefuse)
        .Field("btnSkip", &FailPanel::btnSkip)
        .Field("mission", &FailPanel::mission)
        .Field("txtMission", &FailPanel::txtMission)
        .Field("combo", &FailPanel::combo)
        .Field("txtCombo", &FailPanel::txtCombo)
        .Field("skinImage", &FailPanel::skinImage)
        .Field("btnContinue", &FailPanel::btnContinue)
        .Field("imageTable", &FailPanel::imageTable);
}

void FailPanel::Init() {
    if (SDKManager::Instance) SDKManager::Instance->ShowBanner();
    // An object that is null or has no button gets no listener. The listener holds a Ref instead
    // of a bare this, so that a click after the panel is gone does nothing.
    const auto listen = [this](const nk::Ref<nk::GameObject>& object, void (FailPanel::*click)()) {
        if (nk::Button* button = object ? object->GetComponent<nk::Button>() : nullptr)
            button->onClick.AddListener([self = nk::Ref<FailPanel>(this), click] {
                if (self) (self.get()->*click)();
            });
    };
    listen(btnKeep, &FailPanel::BtnKeepClick);
    listen(btnRefuse, &FailPanel::BtnRefuseClick);
    listen(btnSkip, &FailPanel::BtnSkipClick);
    listen(btnContinue, &FailPanel::BtnContinueClick);
}

void FailPanel::OnOpen(const std::any&) {
    if (AudioManager* audio = AudioManager::Instance) {
        audio->PlayAudio(kSound);
        audio->MonitorShake(kPhoneShake);
    }
    Show(timeGo, true);
    Show(btnKeep, true);
    for (const auto* hidden : {&btnRefuse, &btnContinue, &btnSkip, &mission, &combo, &skinImage})
        Show(*hidden, false);
    // The refuse button appears showBtnTime seconds late. The timer captures the button's Ref,
    // which Show tests when the timer fires.
    Schedules::AddTimer(showBtnTime, [button = btnRefuse] { Show(button, true); });
    if (barTime) barTime->fillAmount = 1;
    isFinish = false;
    timer = static_cast<float>(FailTime());
    ShowSeconds(FailTime());
    ModelTable::ShowIn(imageTable);
}

void FailPanel::Update() {
    if (isFinish) return;
    // Tested before the subtraction, so the frame that uses up the time still updates the bar and
    // the number; the next Update changes phase.
    if (timer <= 0) {
        OpenFinish();
        return;
    }
    timer -= nk::Engine::Instance().clock().deltaTime();
    const int total = FailTime();
    // A total of zero gives an empty bar instead of a division by zero.
    if (barTime) barTime->fillAmount = total > 0 ? timer / static_cast<float>(total) : 0.f;
    // Rounded up: with 2.3 seconds left the text reads 3, and 0 comes only when the time is used
    // up.
    ShowSeconds(static_cast<int>(std::ceil(timer)));
}

void FailPanel::ShowSeconds(int seconds) {
    if (!txtTime || seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    txtTime->text = std::to_string(seconds);
}

void FailPanel::OpenFinish() {
    // After a time-out the timer stays at or below zero, so without this flag Update would come
    // back here every frame and add another timer for btnContinue.
    isFinish = true;
    for (const auto* hidden : {&timeGo, &btnKeep, &btnRefuse}) Show(*hidden, false);
    for (const auto* shown : {&btnSkip, &mission, &combo, &skinImage}) Show(*shown, true);
    Schedules::AddTimer(showBtnTime, [button = btnContinue] { Show(button, true); });
    RoleModule* role = Modules::Instance().RoleModule;
    PlayerController* player = role ? role->GetPlayerController() : nullptr;
    if (txtCombo) txtCombo->text = std::to_string(player ? player->GetSuperKillAmount() : 0);
    if (txtMission) txtMission->text = std::to_string(GetMissionRate()) + "%";
    if (auto skin = role ? role->GetPlayerSkinConfig() : nullptr)
        EventManager::Instance().Dispatch(EventType::SetUIModel, skin->perfab);
}

int FailPanel::GetMissionRate() const {
    LevelModule* level = Modules::Instance().LevelModule;
    if (!level) return 0;
    // What was done, not how far the player got: the nodes passed before this one, and of
    // this one the share of its enemies killed. The node being played is not done.
    int levelId = 0, node = 1;
    level->CurPosition(levelId, node);
    int total = 0;
    // A level without a node total counts as a single node, so its kills alone make the
    // percentage.
    if (!level->TryGetCurLevelTotalNode(total)) total = 1;
    // Nodes are numbered from 1: on node 2 of 3 one is passed. The clamp holds a node beyond the
    // total to total - 1 passed.
    const int passed = std::clamp(node, 1, total) - 1;
    const MapController* map = level->GetCurMapController();
    const int enemies = map ? map->GetTotalEnemy() : 0;
    // Wave enemies count as kills too; the node is done at most once.
    const int kills = map ? std::clamp(map->GetKillEnemy(), 0, enemies) : 0;
    // In hundredths of a node, rounded down once at the end; a map without enemies has
    // nothing of its own to count.
    const long long perNode = std::max(enemies, 1);
    // On node 2 of 3 with 5 of 10 enemies killed, done is 1 * 100 * 10 + 5 * 100 = 1500, and 1500
    // / (3 * 10) gives 50. Without enemies perNode is 1 and the same node gives 100 / 3 = 33.
    const long long done = passed * 100LL * perNode + kills * 100LL;
    return static_cast<int>(done / (total * perNode));
}

void FailPanel::BtnKeepClick() {
    RewardedButton::Send("af_res_click");
    if (RewardedButton::SkipsAd()) {
        RewardedButton::Send("af_res_success");
        Revive();
        return;
    }
    // The countdown goes on under the video; a revive watched past it still counts.
    RewardedButton::ShowVideo([self = nk::Ref<FailPanel>(this)](bool watched) {
        // The panel may have closed or gone while the video ran; a late result must not revive the
        // player or switch panels then.
        if (!watched || !self || !self->IsOpen()) return;
        RewardedButton::Send("af_res_success");
        self->Revive();
    });
}

void FailPanel::Revive() {
    if (RoleModule* role = Modules::Instance().RoleModule) role->InitPlayer(true, true);
    if (UIManager* ui = UIManager::Instance) {
        ui->ClosePanel("FailPanel");
        ui->OpenPanel("MainPanel");
    }
}

void FailPanel::BtnSkipClick() {
    RewardedButton::Send("af_skip_click");
    if (RewardedButton::SkipsAd()) {
        RewardedButton::Send("af_skip_success");
        if (UIManager* ui = UIManager::Instance) {
            ui->ClosePanel("FailPanel");
            // The InterludePanel takes this as isSkip true and rate 1 and calls GoToNextLevel
            // itself. Moving the level here too would advance it twice.
            ui->OpenPanel("InterludePanel", std::make_shared<Event<bool, int>>(true, 1));
        }
        return;
    }
    // The skip goes ahead whatever became of the video, and settles nothing.
    RewardedButton::ShowVideo([self = nk::Ref<FailPanel>(this)](bool) {
        if (!self || !self->IsOpen()) return;
        RewardedButton::Send("af_skip_success");
        // The position moves first: the HUD shows the level it opens on, not the skipped one.
        if (LevelModule* level = Modules::Instance().LevelModule) level->GoToNextLevel(true);
        if (UIManager* ui = UIManager::Instance) {
            ui->ClosePanel("FailPanel");
            ui->OpenPanel("MainPanel");
        }
    });
}

void FailPanel::BtnRefuseClick() {
    OpenFinish();
}

void FailPanel::BtnContinueClick() {
    // The level goes back to its start before MainPanel opens, for the same reason as in the skip:
    // the HUD shows the position it finds on opening.
    if (LevelModule* level = Modules::Instance().LevelModule) level->BackToLevelStart();
    if (UIManager* ui = UIManager::Instance) {
        ui->ClosePanel("FailPanel");
        ui->OpenPanel("MainPanel");
    }
}

}  // namespace Core
