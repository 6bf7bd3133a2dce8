#pragma once
// The two start-up routines that run before any table loads (GameInit awaits them):
// UpdateResource takes a newer signed content release from the content server into the
// verified cache, showing ResUpdatePanel while bytes come in; LoadPatchBytes then hands the
// code patch (the text asset named by the run setting PatchKey, from the release when it holds
// one) to the patch registry, which runs it only when its signature verifies.
//
// The run settings load after these routines, so both read the members they need
// (ContentServerUrl, PatchSignKey, PatchKey) from the run type's settings asset themselves,
// with the environment overrides applied, as the later load will see them.
//
// Every failure ends the routine with the content at hand after one log line: start-up
// always goes on. So does a slow server: the check has checkSeconds and the download
// downloadSeconds (real time; the panel counts it down), after which the game starts on the
// content at hand while the download goes on; what it brings is served from the next start.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/RunType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace Core {

struct GameSetting;

class ResUpdateManager : public nk::Component {
public:
    static ResUpdateManager* Instance;
    static void ResetForTests() { Instance = nullptr; }
    // The pause (game time) after an update (nothing to fetch, or a finished download) before
    // the routine ends, so that the panel's last words can be read.
    static constexpr float kEndWaitSeconds = 2;
    // Where the verified release lives, under the local data path.
    static inline const std::string kCacheFolder = "ResCache";

    // How long start-up waits for the server's catalogue, and for the download (real time).
    float checkSeconds = 5;
    float downloadSeconds = 60;

    int64_t totalSize() const { return totalSize_; }
    int64_t curLoadSize() const { return curLoadSize_; }
    // Whole seconds until start-up stops waiting for the download (0 when none runs).
    int64_t downloadSecondsLeft() const;

    nk::Routine UpdateResource(RunType runType);
    nk::Routine LoadPatchBytes(RunType runType);

    void OnCreate() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const GameSetting> EarlySetting(RunType runType) const;

    int64_t totalSize_ = 0;
    int64_t curLoadSize_ = 0;
    std::chrono::steady_clock::time_point downloadEnd_{};  // the epoch when none runs
};

}  // namespace Core
