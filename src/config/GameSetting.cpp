#include "config/GameSetting.h"

#include <nlohmann/json.hpp>

#include "config/RowFields.h"
#include "core/LogUtil.h"
#include "platform/assets/AssetSystem.h"

namespace Core {

std::optional<GameSetting> GameSetting::Parse(const std::string& text, std::string& error) {
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    GameSetting s;
    RowFields f(root);
    f.Read("ReportUrl", s.ReportUrl);
    f.Read("ReportGameId", s.ReportGameId);
    f.Read("ABVersion", s.ABVersion);
    f.Read("AppVersion", s.AppVersion);
    f.Read("PkgVersion", s.PkgVersion);
    f.Read("isSkipAd", s.isSkipAd);
    int runType = int(s.RunType);
    f.Read("RunType", runType);
    f.Read("AdSdkKey", s.AdSdkKey);
    f.Read("InterstitialId", s.InterstitialId);
    f.Read("RewardVideoId", s.RewardVideoId);
    f.Read("BannerId", s.BannerId);
    f.Read("AfDevKey", s.AfDevKey);
    f.Read("AfAppId", s.AfAppId);
    f.Read("PatchKey", s.PatchKey);
    f.Read("PatchSignKey", s.PatchSignKey);
    f.Read("GameServerUrl", s.GameServerUrl);
    if (!f.ok()) {
        error = f.error();
        return std::nullopt;
    }
    if (runType < int(RunType::Develop) || runType > int(RunType::Release)) {
        error = "member 'RunType' is not a run type";
        return std::nullopt;
    }
    s.RunType = static_cast<::Core::RunType>(runType);
    return s;
}

void GameSetting::RegisterLoader() {
    nk::AssetSystem::RegisterLoader<GameSetting>(
        "settings",
        [](const std::string& key, const std::string& text) -> std::shared_ptr<const GameSetting> {
            std::string error;
            std::optional<GameSetting> setting = Parse(text, error);
            // Only the reason goes to the log: the values are account keys.
            if (!setting) {
                LogUtil::LogError("run settings " + key + " unreadable: " + error);
                return nullptr;
            }
            return std::make_shared<const GameSetting>(std::move(*setting));
        });
}

}  // namespace Core
