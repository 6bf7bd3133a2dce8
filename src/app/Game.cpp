#include "app/Game.h"

#include <chrono>
#include <thread>

#include "app/Registration.h"
#include "app/StateReport.h"
#include "core/EventManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/PointerScript.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"

namespace app {

Game::Game(const Options& options) : options_(options) {}

bool Game::LoadInputScript() {
    if (options_.inputFile.empty()) return true;
    std::optional<std::string> text = nk::Files::ReadText(options_.inputFile);
    if (!text) {
        nk::Log::Error("cannot read the input script '" + options_.inputFile + "'");
        return false;
    }
    std::string error;
    auto script = nk::PointerScript::Parse(*text, error);
    if (!script) {
        nk::Log::Error(options_.inputFile + ": " + error);
        return false;
    }
    engine_.input().SetScript(std::move(*script));
    return true;
}

void Game::Quit() {
    engine_.SendQuit();
    if (!options_.reportStateFile.empty()) {
        nk::Files::WriteTextAtomic(options_.reportStateFile,
                                   BuildStateReport(engine_).dump(2) + "\n");
    }
}

int Game::Run(const std::atomic<bool>& stop) {
    RegisterEverything();
    if (options_.traceEvents) Core::EventManager::Instance().SetTrace(true);
    if (!LoadInputScript()) return 2;
    if (!options_.headless) nk::Log::Info("no renderer in this build yet: running headless");
    if (!options_.contentDir.empty()) nk::AssetSystem::SetContentDir(options_.contentDir);
    bool sceneLoaded = false;
    nk::AssetSystem::Current().LoadSceneAsync(kFirstScene, nk::LoadSceneMode::Single,
                                              [&](const nk::SceneInstance&) { sceneLoaded = true; });

    const float dt = options_.dt.value_or(1.f / 60);
    // A run with a frame limit goes as fast as it can; an open-ended one keeps real time.
    const bool realTime = options_.frames < 0;
    auto next = std::chrono::steady_clock::now();
    for (int frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        if (stop.load() || engine_.quitRequested()) break;
        engine_.Frame(dt);
        if (frame == 1 && !sceneLoaded) {
            // The asset system has said why in the log.
            nk::Log::Error(std::string("the first scene '") + kFirstScene + "' did not load");
            return 1;
        }
        if (realTime) {
            next += std::chrono::microseconds(static_cast<int64_t>(dt * 1e6));
            std::this_thread::sleep_until(next);
        }
    }
    Quit();
    return 0;
}

}  // namespace app
