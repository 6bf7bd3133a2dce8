#include "startup/GameInit.h"

#include <algorithm>
#include <cctype>

#include "assets/ResManager.h"
#include "config/DataManager.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Modules.h"
#include "online/NetWorks.h"
#include "platform/assets/AssetSystem.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/templates/ComponentRegistry.h"
#include "ui/localisation/LanUtil.h"
#include "ui/localisation/LanguageChoice.h"
#include "update/ResUpdateManager.h"

namespace Core {

LanguageType GameInit::LanguageFromTag(std::string_view tag) {
    std::string lower(tag);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c == '_' ? '-' : std::tolower(c));
    });
    if (lower != "zh" && !lower.starts_with("zh-")) return LanguageType::EN;
    // Traditional script, or a region that writes it unless the script says otherwise.
    auto has = [&lower](std::string_view subtag) {
        std::string padded = "-" + lower + "-";
        return padded.find("-" + std::string(subtag) + "-") != std::string::npos;
    };
    if (has("hant")) return LanguageType::TW;
    if (has("hans")) return LanguageType::CN;
    if (has("tw") || has("hk") || has("mo")) return LanguageType::TW;
    return LanguageType::CN;
}

void GameInit::Describe(nk::FieldList<GameInit>& fields) {
    fields.Field("Language", &GameInit::Language)
        .Field("runType", &GameInit::runType)
        .Field("HotFix", &GameInit::HotFix)
        .Field("PreloadTemplates", &GameInit::PreloadTemplates);
}

void GameInit::OnCreate() {
    if (started_) {
        LogUtil::LogWarning("GameInit: the game has started already; this one stays inert");
        return;
    }
    started_ = startedHere_ = true;
    // Reads the catalogue; nothing waits for it here.
    nk::Engine::Instance().Use<nk::AssetSystem>();
    HotFix = true;
    InitLanguage();
    StartRoutine(Init());
    nk::Engine::Instance().input().SetMultiTouchEnabled(false);
}

void GameInit::InitLanguage() {
    // The player's choice in the settings wins over the scene's and the device's.
    if (LanguageType chosen = LanguageChoice::Saved(); chosen != LanguageType::None)
        Language = chosen;
    if (Language == LanguageType::None)
        Language = LanguageFromTag(nk::Engine::Instance().Use<nk::Device>().SystemLanguage());
    LanUtil::LanType(Language);
}

nk::Routine GameInit::Init() {
    LogUtil::Init(LogEnableType::Debug);
    // Before any table loads, so tables, templates and the patch come from the newest
    // verified release. A scene without the manager (a test's) has no remote content.
    if (ResUpdateManager::Instance) {
        co_await ResUpdateManager::Instance->UpdateResource(runType);
        if (HotFix && ResUpdateManager::Instance)
            co_await ResUpdateManager::Instance->LoadPatchBytes(runType);
    }
    DataManager::Instance().Load(false);
    DataManager::Instance().LoadGameSetting(runType);
    // No time limit is needed: every load calls back, a table that does not load arrives
    // empty and run settings that do not load arrive as the defaults.
    while (!DataManager::Instance().IsLoaded() || !DataManager::Setting) co_await nk::NextFrame{};
    EventManager::Instance().Dispatch(EventType::ConfigLoaded);
    NetWork::NetWorks::Connect();
    Modules::Instance().Init();
    EventManager::Instance().Dispatch(EventType::GameInited);
    if (!PreloadTemplates.empty() && !ResManager::Instance) {
        LogUtil::LogError("GameInit: no ResManager in the scene to preload templates with");
        co_return;
    }
    for (const std::string& key : PreloadTemplates)
        ResManager::Instance->InstantiateTemplateAsync(key, nullptr, nullptr);
}

void GameInit::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus && startedHere_) Modules::Instance().Save();
}

void GameInit::OnApplicationQuit() {
    if (startedHere_) Modules::Instance().Save();
}

}  // namespace Core
