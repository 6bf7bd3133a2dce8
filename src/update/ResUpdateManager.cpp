#include "update/ResUpdateManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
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

// What a RemoteContent callback hands back, once it has: the routine polls it every frame.
// The callback owns a share of it, so a routine that ends first leaves nothing dangling.
template <class... T>
struct Pending {
    std::shared_ptr<std::optional<std::tuple<std::decay_t<T>...>>> result =
        std::make_shared<std::optional<std::tuple<std::decay_t<T>...>>>();
    auto Setter() const {
        return [result = result](const T&... values) { result->emplace(values...); };
    }
    bool done() const { return result->has_value(); }
    template <size_t I = 0>
    const auto& get() const {
        return std::get<I>(**result);
    }
};

using Clock = std::chrono::steady_clock;

Clock::time_point After(float seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<float>(std::max(0.0f, seconds)));
}

std::string Seconds(float seconds) {
    return std::to_string(static_cast<int64_t>(std::ceil(seconds))) + " s";
}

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

int64_t ResUpdateManager::downloadSecondsLeft() const {
    if (downloadEnd_ == Clock::time_point{}) return 0;
    const std::chrono::duration<double> left = downloadEnd_ - Clock::now();
    return left.count() > 0 ? static_cast<int64_t>(std::ceil(left.count())) : 0;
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
    while (!init.done()) co_await nk::NextFrame{};

    LogUtil::Log("---------------[udpate] checkcatalog");
    std::vector<std::string> changed;
    if (init.get() == nk::ContentStatus::Succeeded) {
        Pending<nk::ContentStatus, std::vector<std::string>> check;
        remote.CheckForCatalogUpdates(check.Setter());
        const Clock::time_point checkEnd = After(checkSeconds);
        while (!check.done() && Clock::now() < checkEnd) co_await nk::NextFrame{};
        if (check.done())
            changed = check.get<1>();
        else
            LogUtil::LogError("[update] the content server did not answer within " +
                              Seconds(checkSeconds) + "; starting with the content at hand");
    }
    // A failed start or check was logged by RemoteContent: no update, the content at hand.
    LogUtil::Log("---------------[udpate] start=" + std::to_string(changed.size()));
    // However the routine ends, the game then plays on what is served: a release completed
    // later (a download that outlived its bound) waits for the next start.
    if (changed.empty()) {
        remote.KeepForNextStart();
        co_return;
    }

    Pending<nk::ContentStatus, std::vector<nk::ContentLocator>> update;
    remote.UpdateCatalogs(changed, update.Setter());
    while (!update.done()) co_await nk::NextFrame{};
    const nk::ContentStatus updateStatus = update.get();
    LogUtil::Log("---------------[udpate] catalogs");

    bool failed = updateStatus != nk::ContentStatus::Succeeded;
    if (!failed) {
        std::vector<std::string> keys;
        for (const nk::ContentLocator& locator : update.get<1>())
            keys.insert(keys.end(), locator.keys.begin(), locator.keys.end());
        Pending<nk::ContentStatus, int64_t> size;
        remote.GetDownloadSize(keys, size.Setter());
        while (!size.done()) co_await nk::NextFrame{};
        failed = size.get() != nk::ContentStatus::Succeeded;
        totalSize_ = failed ? 0 : size.get<1>();
        LogUtil::Log("------------[update] totalSize=" + std::to_string(totalSize_));

        if (!failed && totalSize_ <= 0) {
            co_await nk::WaitSeconds{kEndWaitSeconds};
        } else if (!failed) {
            downloadEnd_ = After(downloadSeconds);
            OpenPanel();
            Pending<nk::ContentStatus> download;
            remote.DownloadDependencies(keys, download.Setter());
            while (!download.done() && Clock::now() < downloadEnd_) {
                curLoadSize_ = remote.downloadProgress().downloaded;
                LogUtil::Log("------------[update] download curLoadSize=" +
                             std::to_string(curLoadSize_));
                co_await nk::NextFrame{};
            }
            downloadEnd_ = {};
            if (!download.done()) {
                LogUtil::LogError("[update] the download did not finish within " +
                                  Seconds(downloadSeconds) +
                                  "; starting with the content at hand, the rest comes later");
                failed = true;
            } else if (download.get() == nk::ContentStatus::Succeeded) {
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
    remote.KeepForNextStart();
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
    Pending<nk::ContentStatus, std::string> load;
    remote.LoadText(setting->PatchKey, load.Setter());
    while (!load.done()) co_await nk::NextFrame{};
    const std::string& bytes = load.get<1>();
    if (load.get() != nk::ContentStatus::Succeeded || bytes.empty()) co_return;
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
