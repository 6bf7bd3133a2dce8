#include "app/StateReport.h"

#include "audio/AudioManager.h"
#include "autoplay/RunTally.h"
#include "core/Modules.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/MoneyController.h"
#include "platform/animation/Animator.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/DefaultFonts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"
#include "ui/localisation/LanUtil.h"
#include "ui/panels/MainPanel.h"
#include "ui/panels/ModelTable.h"
#include "ui/panels/ShopPanel.h"

namespace app {

nlohmann::json BuildStateReport(nk::Engine& engine) {
    nlohmann::json report;
    report["frames"] = engine.clock().frameCount();
    report["gameTime"] = engine.clock().time();
    report["objects"] = engine.scene().objectCount();
    report["panels"] = Core::UIManager::Instance ? Core::UIManager::Instance->OpenPanelNames()
                                                 : std::vector<std::string>();
    // The default fonts once a text drew: how many are in (the whole CJK font makes three)
    // and whether that one is still to come.
    if (nk::DefaultFonts* fonts = engine.Find<nk::DefaultFonts>()) {
        const nk::FontStack& stack = fonts->stack();
        report["fonts"] = {{"count", stack.fonts().size()},
                           {"fallbackPending", stack.fallbackPending()}};
    }
    nk::Device& device = engine.Use<nk::Device>();
    report["device"] = {{"platform", device.PlatformName()}, {"mobile", device.IsMobilePlatform()}};
    report["language"] = nk::EnumName(Core::LanUtil::LanType());
    if (Core::UIManager* ui = Core::UIManager::Instance)
        if (const auto* hud = dynamic_cast<const Core::MainPanel*>(ui->FindPanel("MainPanel")))
            report["tutorial"] = hud->tutorial().TextId();
    const nk::RenderSystem& render = engine.Use<nk::RenderSystem>();
    const nk::PixelRect& area = render.canvasRect();
    const nk::SafeInsets& insets = render.safeInsets();
    report["screen"] = {{"canvasArea", {area.x, area.y, area.width, area.height}},
                        {"safeInsets", {insets.left, insets.top, insets.right, insets.bottom}}};
    if (const Core::AudioManager* audio = Core::AudioManager::Instance) {
        // The music player and the clip each effect player holds (kept after it played out),
        // so that a run without a sound card still shows what was heard.
        auto clipKey = [](const nk::Ref<nk::AudioSource>& player) {
            return player && player->clip() ? player->clip()->key : std::string();
        };
        const nk::Ref<nk::AudioSource>& music = audio->musicSources[0];
        std::vector<std::string> sounds;
        for (const nk::Ref<nk::AudioSource>& player : audio->audioSources)
            sounds.push_back(clipKey(player));
        report["audio"] = {{"music",
                            {{"clip", clipKey(music)},
                             {"playing", music && music->isPlaying()},
                             {"loop", music && music->loop()},
                             {"volume", music ? music->volume() : 0.f}}},
                           {"sounds", sounds},
                           {"playIndex", audio->playIndex},
                           {"musicMute", audio->MusicMute()},
                           {"soundMute", audio->SoundMute()},
                           {"shake", audio->Shake()}};
    }
    if (Core::UserModule* users = Core::Modules::Instance().UserModule) {
        if (const Core::User* user = users->GetUser()) {
            report["uid"] = user->Uid;
            report["level"] = user->Level;
            report["node"] = user->Node;
            report["skin"] = user->skin;
            report["money"] = users->GetCurrency(Core::CurrencyType::Money);
            report["score"] = users->GetCurrency(Core::CurrencyType::Score);
            report["skinProgress"] = user->skinProgress;
            report["health"] = user->Health;
            report["maxLevel"] = user->MaxLevel;
            report["tutorialDone"] = user->TutorialDone;
        }
    }
    // The level on screen: the map of the current node and the player standing on it.
    if (Core::LevelModule* level = Core::Modules::Instance().LevelModule) {
        if (Core::MapController* map = level->GetCurMapController()) {
            const nk::Vec3 start = level->GetStartPoint();
            report["map"] = {{"object", map->gameObject().name()},
                             {"mapId", map->mapConfigId},
                             {"startPoint", {start.x, start.y, start.z}},
                             {"playing", map->isPlaying},
                             {"kills", map->GetKillEnemy()},
                             {"enemies", map->GetTotalEnemy()},
                             {"gateOpen", map->isOpenGate},
                             {"nodeMoney", level->curMoney},
                             {"nodeScore", level->curScore}};
            // Where each placed enemy stands and what it is doing, to follow an alert.
            nlohmann::json guards = nlohmann::json::array();
            for (const nk::Ref<Core::EnemyBase>& enemy : map->enemies) {
                if (!enemy) continue;
                const nk::Vec3 at = enemy->transform().position();
                guards.push_back(
                    {{"name", enemy->gameObject().name()},
                     {"position", {at.x, at.y, at.z}},
                     {"state", enemy->animator ? enemy->animator->currentStateName() : ""}});
            }
            report["map"]["guards"] = guards;
            // The coins on screen: still scattering, lying to be picked up, or flying to the
            // player once touched.
            nlohmann::json coins = nlohmann::json::array();
            for (nk::Transform* root : engine.scene().rootTransforms()) {
                nk::GameObject& object = root->gameObject();
                const Core::MoneyController* coin =
                    object.activeSelf() ? object.GetComponent<Core::MoneyController>() : nullptr;
                if (!coin) continue;
                const nk::Vec3 at = root->position();
                coins.push_back({{"position", {at.x, at.y, at.z}},
                                 {"landed", coin->collider && coin->collider->enabled()},
                                 {"flying", static_cast<bool>(coin->aim)}});
            }
            report["map"]["coins"] = coins;
        }
    }
    if (Core::RoleModule* role = Core::Modules::Instance().RoleModule) {
        if (nk::GameObject* player = role->GetPlayer()) {
            const nk::Vec3 at = player->transform().position();
            report["player"] = {{"object", player->name()}, {"position", {at.x, at.y, at.z}}};
        }
    }
    // The skin preview: the model standing on the table and the texture it is drawn into.
    if (const Core::ModelTable* table = Core::ModelTable::Instance) {
        const nk::GameObject* model = table->curModel.get();
        report["modelTable"] = {
            {"model", model ? model->name() : ""},
            {"onTable",
             model && table->table && model->transform().parent() == &table->table->transform()},
            {"texture", table->texture ? table->texture->width() : 0}};
    }
    // The shop once loaded: the price on its buy button, whether that button takes a tap, and
    // where the ad button stands (it shakes when money is short).
    if (const auto* shop = Core::UIManager::Instance
                               ? dynamic_cast<const Core::ShopPanel*>(
                                     Core::UIManager::Instance->FindPanel("ShopPanel"))
                               : nullptr) {
        const auto* buy = shop->btnUnlock ? shop->btnUnlock->GetComponent<nk::Button>() : nullptr;
        const auto* ad = shop->btnAd ? shop->btnAd->GetComponent<nk::RectTransform>() : nullptr;
        report["shop"] = {
            {"price", shop->txtSkinPrice ? shop->txtSkinPrice->text : ""},
            {"money", shop->txtMoney ? shop->txtMoney->text : ""},
            {"buyUsable", buy && buy->interactable},
            {"adButton", {ad ? ad->anchoredPosition.x : 0.f, ad ? ad->anchoredPosition.y : 0.f}}};
    }
    // How a played run went (the bot's, or its replay): the started node finished or not,
    // deaths, health lost, game seconds seen by a guard, and that node's kills and money.
    if (const Autoplay::RunTally* tally = engine.Find<Autoplay::RunTally>()) {
        const Autoplay::Tally& t = tally->tally();
        report["autoplay"] = {{"cleared", t.cleared},
                              {"clearedAt", t.clearedAt},
                              {"clearedNodes", t.clearedNodes},
                              {"deaths", t.deaths},
                              {"healthLost", t.healthLost},
                              {"coneSeconds", t.coneSeconds},
                              {"kills", t.kills},
                              {"money", t.money}};
    }
    return report;
}

}  // namespace app
