#include "app/StateReport.h"

#include "assets/audio/AudioManager.h"
#include "core/Modules.h"
#include "gameplay/enemies/EnemyBase.h"
#include "platform/animation/Animator.h"
#include "platform/device/Device.h"
#include "progress/LevelModule.h"
#include "progress/MapController.h"
#include "progress/RoleModule.h"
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
        }
    }
    if (Core::RoleModule* role = Core::Modules::Instance().RoleModule) {
        if (nk::GameObject* player = role->GetPlayer()) {
            const nk::Vec3 at = player->transform().position();
            report["player"] = {{"object", player->name()}, {"position", {at.x, at.y, at.z}}};
        }
    }
    return report;
}

}  // namespace app
