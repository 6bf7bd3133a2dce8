#include "config/GameSetting.h"

#include <nlohmann/json.hpp>

#include "config/RowFields.h"
#include "core/LogUtil.h"
#include "platform/assets/AssetSystem.h"

namespace Core {

GameSetting GameSetting::Parse(const std::string& text, std::vector<std::string>& refused) {
    GameSetting s;
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        refused.push_back("not a JSON object: every member keeps its default");
        return s;
    }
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
    if (runType < int(RunType::Develop) || runType > int(RunType::Release))
        f.Fail("RunType", "a run type");
    else
        s.RunType = static_cast<::Core::RunType>(runType);
    for (const std::string& e : f.errors()) refused.push_back(e + ": the default is kept");
    return s;
}

void GameSetting::RegisterLoader() {
    nk::AssetSystem::RegisterLoader<GameSetting>(
        "settings",
        [](const std::string& key, const std::string& text,
           std::string&) -> std::shared_ptr<const GameSetting> {
            std::vector<std::string> refused;
            auto setting = std::make_shared<const GameSetting>(Parse(text, refused));
            // Only what was refused goes to the log: the values are account keys.
            for (const std::string& why : refused)
                LogUtil::LogError("run settings " + key + ": " + why);
            return setting;
        });
}

}  // namespace Core
