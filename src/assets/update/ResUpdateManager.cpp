#include "assets/update/ResUpdateManager.h"

#include <optional>
#include <string>
#include <vector>

#include "assets/ResManager.h"
#include "config/GameSetting.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "platform/assets/AssetSystem.h"
#include "platform/content/RemoteContent.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/PatchSignature.h"
#include "platform/templates/EnumNames.h"
#include "progress/PatchRegistry.h"
#include "ui/framework/UIManager.h"

namespace Core {

ResUpdateManager* ResUpdateManager::Instance = nullptr;

namespace {

const std::string kPanel = "ResUpdatePanel";

// Waits for a RemoteContent callback: the routine polls the flag once a frame.
template <class T>
struct Pending {
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    auto Setter() const {
        return [result = result](auto&&... values) { result->emplace(values...); };
    }
};

void OpenPanel() {
    if (UIManager::Instance) UIManager::Instance->OpenPanel(kPanel);
}

void ClosePanel() {
    if (UIManager::Instance) UIManager::Instance->ClosePanel(kPanel);
}

}  // namespace

void ResUpdateManager::OnCreate() {
    if (Instance) return;  // a second copy stays inert
    Instance = this;
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

void ResUpdateManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::shared_ptr<const GameSetting> ResUpdateManager::EarlySetting(RunType runType) const {
    // The same asset and loader the table step uses later, so the environment overrides
    // apply; the asset system keeps it, so that later load reads nothing again.
    GameSetting::RegisterLoader();
    const std::string key = std::string(nk::EnumName(runType)) + "Setting";
    std::shared_ptr<const GameSetting> setting =
        nk::Engine::Instance().Use<nk::AssetSystem>().LoadNow<GameSetting>(key);
    return setting ? setting : std::make_shared<const GameSetting>();
}

nk::Routine ResUpdateManager::UpdateResource(RunType runType) {
    std::shared_ptr<const GameSetting> setting = EarlySetting(runType);
    nk::RemoteContent& remote = nk::Engine::Instance().Use<nk::RemoteContent>();

    LogUtil::Log("---------------[udpate] init");
    if (setting->ContentServerUrl.empty()) {
        // No remote content: the built content is all there is, at no cost of frames.
        LogUtil::Log("---------------[udpate] checkcatalog");
        LogUtil::Log("---------------[udpate] start=0");
        co_return;
    }
    Pending<nk::ContentStatus> init;
    remote.Initialise({setting->ContentServerUrl, setting->PatchSignKey,
                       ResManager::LocalDataPath() + kCacheFolder},
                      init.Setter());
    while (!*init.result) co_await nk::NextFrame{};

    LogUtil::Log("---------------[udpate] checkcatalog");
    std::vector<std::string> changed;
    if (**init.result == nk::ContentStatus::Succeeded) {
        Pending<nk::ContentStatus> check;
        remote.CheckForCatalogUpdates(
            [result = check.result, &changed](nk::ContentStatus status,
                                              const std::vector<std::string>& names) {
                changed = names;
                result->emplace(status);
            });
        while (!*check.result) co_await nk::NextFrame{};
    }
    // A failed start or check was logged by RemoteContent: no update, the content at hand.
    LogUtil::Log("---------------[udpate] start=" + std::to_string(changed.size()));
    if (changed.empty()) co_return;

    std::vector<nk::ContentLocator> locators;
    Pending<nk::ContentStatus> update;
    remote.UpdateCatalogs(
        changed, [result = update.result, &locators](nk::ContentStatus status,
                                                     const std::vector<nk::ContentLocator>& found) {
            locators = found;
            result->emplace(status);
        });
    while (!*update.result) co_await nk::NextFrame{};
    const nk::ContentStatus updateStatus = **update.result;
    LogUtil::Log("---------------[udpate] catalogs");

    bool failed = updateStatus != nk::ContentStatus::Succeeded;
    if (!failed) {
        std::vector<std::string> keys;
        for (const nk::ContentLocator& locator : locators)
            keys.insert(keys.end(), locator.keys.begin(), locator.keys.end());
        Pending<nk::ContentStatus> size;
        remote.GetDownloadSize(
            keys, [result = size.result, this](nk::ContentStatus status, int64_t bytes) {
                totalSize_ = status == nk::ContentStatus::Succeeded ? bytes : 0;
                result->emplace(status);
            });
        while (!*size.result) co_await nk::NextFrame{};
        failed = **size.result != nk::ContentStatus::Succeeded;
        LogUtil::Log("------------[update] totalSize=" + std::to_string(totalSize_));

        if (!failed && totalSize_ <= 0) {
            co_await nk::WaitSeconds{kEndWaitSeconds};
        } else if (!failed) {
            OpenPanel();
            Pending<nk::ContentStatus> download;
            remote.DownloadDependencies(keys, download.Setter());
            while (!*download.result) {
                curLoadSize_ = remote.downloadProgress().downloaded;
                LogUtil::Log("------------[update] download curLoadSize=" +
                             std::to_string(curLoadSize_));
                co_await nk::NextFrame{};
            }
            if (**download.result == nk::ContentStatus::Succeeded) {
                // Every package asked for is in: the whole size came in.
                curLoadSize_ = totalSize_;
                LogUtil::Log("------------[update] download end curLoadSize=" +
                             std::to_string(curLoadSize_));
                // One frame on the full count before the panel's finished message.
                co_await nk::NextFrame{};
                EventManager::Instance().Dispatch(EventType::ResUpdateFinish);
                co_await nk::WaitSeconds{kEndWaitSeconds};
            } else {
                // The cache kept what it served: the game goes on with that.
                LogUtil::LogError("[update] download failed; starting with the content at hand");
                failed = true;
            }
        }
    }
    LogUtil::Log(std::string("---------------[udpate] end=") +
                 nk::ToString(failed ? nk::ContentStatus::Failed : updateStatus));
    ClosePanel();
}

nk::Routine ResUpdateManager::LoadPatchBytes(RunType runType) {
    std::shared_ptr<const GameSetting> setting = EarlySetting(runType);
    nk::RemoteContent& remote = nk::Engine::Instance().Use<nk::RemoteContent>();
    LogUtil::Log("loading patch...");
    // A build without a patch is the usual case: nothing to say about it.
    if (!remote.HasText(setting->PatchKey)) co_return;
    Pending<std::string> load;
    remote.LoadText(setting->PatchKey, [result = load.result](nk::ContentStatus status,
                                                              const std::string& bytes) {
        result->emplace(status == nk::ContentStatus::Succeeded ? bytes : std::string());
    });
    while (!*load.result) co_await nk::NextFrame{};
    const std::string& bytes = **load.result;
    if (bytes.empty()) co_return;
    std::string why;
    if (!nk::PatchSignature::Verify(bytes, setting->PatchSignKey, why)) {
        LogUtil::LogError("patch signature did not verify (" + why + "); the patch is skipped");
        co_return;
    }
    LogUtil::Log("load patch start");
    // The registry checks the signature again before any byte reaches Lua; a patch that
    // fails to run applies none of its replacements and says why.
    if (PatchRegistry::Instance().LoadPatch(bytes, setting->PatchSignKey))
        LogUtil::Log("load patch success");
}

}  // namespace Core
