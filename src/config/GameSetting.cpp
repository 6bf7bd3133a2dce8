#include "config/GameSetting.h"

#include <cstdlib>
#include <iterator>

#include <nlohmann/json.hpp>

#include "config/RowFields.h"
#include "core/LogUtil.h"
#include "platform/assets/AssetSystem.h"

namespace Core {

// Pointers to members let one loop serve every entry, but only std::string members fit. PatchKey
// and the version strings are not listed, so the environment cannot change them.
const GameSetting::EnvironmentVariable GameSetting::kEnvironment[] = {
    {"NK_REPORT_URL", &GameSetting::ReportUrl},
    {"NK_REPORT_GAME_ID", &GameSetting::ReportGameId},
    {"NK_AD_SDK_KEY", &GameSetting::AdSdkKey},
    {"NK_INTERSTITIAL_ID", &GameSetting::InterstitialId},
    {"NK_REWARD_VIDEO_ID", &GameSetting::RewardVideoId},
    {"NK_BANNER_ID", &GameSetting::BannerId},
    {"NK_AF_DEV_KEY", &GameSetting::AfDevKey},
    {"NK_AF_APP_ID", &GameSetting::AfAppId},
    {"NK_AF_ENDPOINT", &GameSetting::AfEndpoint},
    {"NK_PATCH_SIGN_KEY", &GameSetting::PatchSignKey},
    {"NK_GAME_SERVER_URL", &GameSetting::GameServerUrl},
    {"NK_CONTENT_SERVER_URL", &GameSetting::ContentServerUrl},
};

std::vector<std::string> GameSetting::ApplyEnvironment() {
    std::vector<std::string> used;
    for (const EnvironmentVariable& v : kEnvironment) {
        const char* value = std::getenv(v.name);
        // A variable that is set but empty is passed over, so it cannot blank a value from the
        // file.
        if (!value || !*value) continue;
        this->*v.member = value;
        used.emplace_back(v.name);
    }
    return used;
}

const char* GameSetting::EnvironmentName(size_t index) {
    return index < std::size(kEnvironment) ? kEnvironment[index].name : nullptr;
}

std::string GameSetting::Masked(const std::string& secret) {
    if (secret.empty()) return "(none)";
    // Short values would be given away by their first letters.
    std::string shown = secret.size() >= 12 ? secret.substr(0, 4) : std::string();
    // The number is the full length in bytes: a 12-byte key shows its first four and "(12)", an
    // 8-byte key only "(8)" after the ellipsis.
    return shown + "\u2026(" + std::to_string(secret.size()) + ")";
}

GameSetting GameSetting::Parse(const std::string& text, std::vector<std::string>& refused) {
    GameSetting s;
    // With exceptions switched off, malformed text gives a discarded value, which the next check
    // turns into one refusal and all defaults.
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
    // Read as an int so that the range can be checked before the cast; starting from the default
    // means an unreadable member passes the check unchanged.
    int runType = int(s.RunType);
    f.Read("RunType", runType);
    f.Read("AdSdkKey", s.AdSdkKey);
    f.Read("InterstitialId", s.InterstitialId);
    f.Read("RewardVideoId", s.RewardVideoId);
    f.Read("BannerId", s.BannerId);
    f.Read("AfDevKey", s.AfDevKey);
    f.Read("AfAppId", s.AfAppId);
    f.Read("AfEndpoint", s.AfEndpoint);
    f.Read("PatchKey", s.PatchKey);
    f.Read("PatchSignKey", s.PatchSignKey);
    f.Read("GameServerUrl", s.GameServerUrl);
    f.Read("ContentServerUrl", s.ContentServerUrl);
    // Both ends are allowed, which relies on Develop being the lowest run type and Release the
    // highest. In the cast below, plain RunType would name the data member, hence the ::Core::
    // prefix.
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
            GameSetting setting = Parse(text, refused);
            // Must follow Parse: the other way round, the file's values would replace those from
            // the environment.
            std::vector<std::string> fromEnvironment = setting.ApplyEnvironment();
            // Only what was refused and which variables were used go to the log: the values
            // are account keys.
            for (const std::string& why : refused)
                LogUtil::LogError("run settings " + key + ": " + why);
            for (const std::string& name : fromEnvironment)
                LogUtil::Log("run settings " + key + ": " + name + " from the environment");
            // An asset is returned even for malformed text, so a bad file yields defaults plus
            // environment values rather than a failed load.
            return std::make_shared<const GameSetting>(std::move(setting));
        });
}

}  // namespace Core
