#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "app/DevCommands.h"
#include "app/PanelPreview.h"
#include "app/Registration.h"
#include "app/ShownText.h"
#if !defined(__EMSCRIPTEN__)
#include "app/ContentWatch.h"
#endif
#include "app/StateReport.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/RunTally.h"
#include "core/EventManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"
#include "platform/engine/PointerScript.h"
#include "platform/engine/RandomSource.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/UISystem.h"
#include "ui/framework/BasePanel.h"

namespace app {

Game::Game(const Options& options) : options_(options) {}
Game::~Game() = default;

bool Game::OpenDisplay() {
    bool screenshot = !options_.screenshotFile.empty();
    // Without a window the interface still lays out (and takes scripted taps) for the
    // screen that was asked for.
    nk::RenderSystem& render = engine_.Use<nk::RenderSystem>();
    const int w = options_.width, h = options_.height;
    const nk::PixelRect canvas = nk::ScreenLayout::CanvasRect(w, h);
    render.SetScreen(w, h, canvas);
    render.SetSafeInsets(nk::ScreenLayout::CanvasInsets(options_.safeInsets, w, h, canvas));
    if (options_.headless && !screenshot) return true;
    if (!screenshot && !nk::Window::HasDisplay()) {
        nk::Log::Info("no display: running headless");
        return true;
    }
    std::string error;
    window_ = nk::Window::Create(w, h, screenshot, &error);
    std::unique_ptr<nk::GlBackend> backend = window_ ? nk::GlBackend::Create(&error) : nullptr;
    if (!backend) {
        window_.reset();
        if (screenshot) {
            nk::Log::Error("cannot render the screenshot: " + error);
            return false;
        }
        nk::Log::Info("no window (" + error + "): running headless");
        return true;
    }
    render.UseBackend(std::move(backend));
    window_->SetSafeInsets(options_.safeInsets);
    window_->ApplyTo(render);
    return true;
}

void Game::SetSafeInsets(const nk::SafeInsets& insets) {
    if (!window_) return;
    window_->SetSafeInsets(insets);
    window_->ApplyTo(engine_.Use<nk::RenderSystem>());
}

bool Game::LoadInputScript() {
    if (options_.inputFile.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(options_.inputFile, ec)) {
        nk::Log::Error("the input script '" + options_.inputFile + "' is a folder");
        return false;
    }
    std::optional<std::string> text = nk::Files::ReadText(options_.inputFile);
    if (!text) {
        nk::Log::Error("cannot read the input script '" + options_.inputFile + "'");
        return false;
    }
    std::string error;
    auto script = nk::PointerScript::Parse(*text, error, DevCommands::Names());
    if (!script) {
        nk::Log::Error(options_.inputFile + ": " + error);
        return false;
    }
    engine_.input().SetScript(std::move(*script));
    engine_.input().SetTapLocator(
        [this](std::string_view path) { return engine_.Use<nk::UISystem>().DesignPointOf(path); });
    engine_.input().SetCommandRunner(DevCommands::Run);
    return true;
}

void Game::StartAutoplay(uint32_t seed) {
    // The tally first: it reads the frame the bot then answers.
    engine_.Use<Autoplay::RunTally>().SetStopWhenCleared(options_.untilCleared);
    if (options_.autoplay) engine_.Use<Autoplay::AutoPlayer>().Seed(seed);
}

void Game::FeedReplay() {
    nk::Input& input = engine_.input();
    for (; replayNext_ < replay_->inputs.size() && replay_->inputs[replayNext_].frame <= frame_;
         ++replayNext_) {
        const RecordedInput& next = replay_->inputs[replayNext_];
        if (next.pointer)
            input.Push(*next.pointer);
        else if (next.key)
            input.Push(*next.key);
        else
            input.PushCommand(next.command);
    }
}

void Game::Record() {
    const nk::Input& input = engine_.input();
    for (const std::string& command : input.commands())
        recording_->inputs.push_back({frame_, std::nullopt, std::nullopt, command});
    for (const nk::PointerEvent& e : input.events())
        recording_->inputs.push_back({frame_, e, std::nullopt, {}});
    for (const nk::KeyEvent& e : input.keyEvents())
        recording_->inputs.push_back({frame_, std::nullopt, e, {}});
}

bool Game::WriteRecording() {
    recording_->frames = frame_;
    if (!nk::Files::WriteTextAtomic(options_.recordFile, recording_->ToText())) {
        nk::Log::Error("cannot write the recording '" + options_.recordFile + "'");
        return false;
    }
    nk::Log::Info("run recorded to " + options_.recordFile);
    return true;
}

void Game::Start() {
    // Headless runs keep the players' time without a device.
    if (!options_.headless) engine_.Use<nk::AudioSystem>().OpenDevice();
    if (!options_.shownText.empty()) ShownText::Open(engine_.scene(), options_.shownText);
    if (!options_.previewTemplate.empty()) {
        StartPreview();
        return;
    }
    nk::Engine::Instance().Use<nk::AssetSystem>().LoadSceneAsync(
        kFirstScene, nk::LoadSceneMode::Single,
        [this](const nk::SceneInstance& scene) { started_ = scene.valid(); });
}

void Game::StartPreview() {
    PanelPreview::BootServices(engine_.scene());
    // The copy arrives under an inactive holder, so that none of its components wakes up
    // before it is known whether it is a panel: a panel's own copy comes later, through the
    // UI manager and beside the managers its components reach for.
    nk::Ref<nk::GameObject> holder(engine_.scene().CreateObject("PreviewHolder"));
    holder->SetActive(false);
    nk::Engine::Instance().Use<nk::AssetSystem>().InstantiateAsync(
        options_.previewTemplate, "", &holder->transform(), [this, holder](nk::GameObject* shown) {
            nk::Scene& scene = engine_.scene();
            // At the end of the frame: by then the copy has moved out of it or gone.
            if (holder) scene.Destroy(holder.get());
            if (!shown) return;
            started_ = true;
            // A panel is shown the way the game shows it: opened through the UI manager.
            if (shown->GetComponent<Core::BasePanel>()) {
                engine_.Use<nk::AssetSystem>().ReleaseInstance(shown);
                PanelPreview::Boot(scene, options_.previewTemplate);
                return;
            }
            shown->transform().SetParent(nullptr);
            // A template that brings its own camera is looked at through it.
            if (shown->GetComponentInChildren<nk::Camera>()) return;
            nk::GameObject* eye = scene.CreateObject("PreviewCamera");
            nk::Camera* camera = eye->AddComponent<nk::Camera>();
            if (options_.topDown) {
                FrameFromAbove(*shown, *camera);
            } else {
                // From the front and above: a model faces +z, the way it walks.
                eye->transform().SetEulerAngles({40, 180, 0});
                eye->transform().SetPosition(nk::Vec3{0, 1, 0} - eye->transform().forward() * 14.f);
                camera->orthographicSize = 2.5f;
            }
            nk::GameObject* sun = scene.CreateObject("PreviewLight");
            sun->transform().SetEulerAngles({50, 150, 0});
            sun->AddComponent<nk::Light>();
        });
}

// A map is larger than any view from the front: look straight down with +z at the top of
// the screen, as the game shows it, and fit every mesh of the template in the view.
void Game::FrameFromAbove(const nk::GameObject& shown, nk::Camera& camera) {
    nk::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    std::vector<nk::MeshFilter*> filters;
    shown.GetComponentsInChildren<nk::MeshFilter>(filters);
    for (const nk::MeshFilter* filter : filters) {
        if (!filter->sharedMesh()) continue;
        for (nk::Vec3 v : filter->sharedMesh()->vertices()) {
            nk::Vec3 w = filter->transform().TransformPoint(v);
            lo = nk::Vec3::Min(lo, w);
            hi = nk::Vec3::Max(hi, w);
        }
    }
    if (lo.x > hi.x) lo = hi = {};
    const nk::Vec3 centre = (lo + hi) * 0.5f;
    camera.transform().SetEulerAngles({90, 0, 0});
    // As far above as the game's own camera stands from the player: the fog, which grows
    // with depth, then covers the map as it does in play instead of greying it all.
    camera.transform().SetPosition({centre.x, hi.y + 20, centre.z});
    const float halfDepth = (hi.z - lo.z) * 0.5f, halfWidth = (hi.x - lo.x) * 0.5f;
    camera.orthographicSize = std::max({halfDepth, halfWidth / camera.aspect(), 1.f}) * 1.05f;
}

void Game::PumpWindowEvents() {
    windowEvents_.clear();
    window_->PollEvents(windowEvents_);
    for (const nk::WindowEvent& e : windowEvents_) nk::Window::Forward(e, engine_);
    window_->ApplyTo(engine_.Use<nk::RenderSystem>());
}

bool Game::FinishScreenshot() {
    if (!engine_.Use<nk::RenderSystem>().SavePng(options_.screenshotFile)) {
        nk::Log::Error("cannot write the screenshot '" + options_.screenshotFile + "'");
        return false;
    }
    nk::Log::Info("screenshot written to " + options_.screenshotFile);
    return true;
}

std::string Game::FirstAsset() const {
    return options_.previewTemplate.empty() ? kFirstScene : options_.previewTemplate;
}

void Game::Quit() {
    engine_.SendQuit();
    if (!options_.reportStateFile.empty()) {
        nk::Files::WriteTextAtomic(options_.reportStateFile,
                                   BuildStateReport(engine_).dump(2) + "\n");
    }
}

int Game::Run(const std::atomic<bool>& stop) {
    if (std::optional<int> code = Begin()) return *code;
    while (Step(stop)) {
    }
    return End();
}

std::optional<int> Game::Begin() {
    RegisterEverything();
    if (options_.traceEvents) Core::EventManager::Instance().SetTrace(true);
    engine_.Use<nk::Device>().ActAsPhone(options_.mobile);
    // A run that is recorded, or played by the bot, is always seeded, so that it can replay.
    std::optional<uint32_t> seed = options_.seed;
    if (!seed && (!options_.recordFile.empty() || options_.autoplay))
        seed = static_cast<uint32_t>(std::random_device{}() % 1'000'000'001u);
    if (seed) {
        engine_.Use<nk::RandomSource>().Seed(*seed);
        // The test ads draw their fill from a generator of their own, fixed unless seeded.
        nk::AdNetworkSettings ads = engine_.Use<nk::AdNetwork>().settings();
        ads.seed = *seed;
        engine_.Use<nk::AdNetwork>().Configure(ads);
    }
    if (!LoadInputScript()) return 2;
    if (replay_) engine_.input().SetCommandRunner(DevCommands::Run);
    if (options_.startLevel > 0) {
        startNode_ = std::make_unique<StartNode>(options_.startLevel, options_.startNode);
        startNode_->Listen();
    }
    if (options_.autoplay || (replay_ && replay_->tally)) StartAutoplay(seed.value_or(0));
    if (!options_.recordFile.empty())
        recording_ = RunRecording::Of(options_, *seed, options_.dt.value_or(1.f / 60));
    if (!OpenDisplay()) return 1;
    if (!options_.contentDir.empty()) nk::AssetSystem::SetContentDir(options_.contentDir);
#if defined(__EMSCRIPTEN__)
    if (options_.watch) nk::Log::Warning("--watch: a page has no content folder to watch");
#else
    if (options_.watch) {
        const char* folder = std::getenv("NK_WATCH_DIR");
        watch_ = std::make_unique<ContentWatch>(folder && *folder ? folder : NK_SOURCE_CONTENT_DIR,
                                                nk::AssetSystem::ContentDir());
    }
#endif
    Start();

    // A visible window runs on measured time (vsync paces it); everything else on a fixed
    // step: as fast as it can with a frame limit, in real time without one, or `--fps`
    // frames a real second (long stretches of game time that still leave servers time to
    // answer).
    visible_ = window_ && !window_->offscreen();
    // A recorded or replayed run steps fixed frames: its inputs are kept by frame.
    measured_ = visible_ && !options_.dt && !recording_ && !replay_;
    fixedDt_ = options_.dt.value_or(1.f / 60);
    frames_ = !options_.screenshotFile.empty() && options_.frames < 0 ? 1 : options_.frames;
    last_ = next_ = Clock::now();
    return std::nullopt;
}

bool Game::Step(const std::atomic<bool>& stop) {
    if (frames_ >= 0 && frame_ >= frames_) return false;
    if (stop.load() || engine_.quitRequested()) return false;
    if (window_) PumpWindowEvents();
    auto now = Clock::now();
    float dt = measured_ ? std::chrono::duration<float>(now - last_).count() : fixedDt_;
    last_ = now;
    if (replay_) FeedReplay();
    engine_.Frame(dt);
    if (recording_) Record();
#if !defined(__EMSCRIPTEN__)
    if (watch_) watch_->Step(engine_, dt);
#endif
    if (frame_ == 1 && !started_) {
        // The asset system has said why in the log.
        nk::Log::Error("'" + FirstAsset() + "' did not load");
        failed_ = true;
        return false;
    }
    if (visible_) {
        window_->Swap();
    } else if (options_.fps > 0 || frames_ < 0) {
        const float pace = options_.fps > 0 ? 1.f / static_cast<float>(options_.fps) : fixedDt_;
        next_ += std::chrono::microseconds(static_cast<int64_t>(pace * 1e6));
        std::this_thread::sleep_until(next_);
    }
    ++frame_;
    return true;
}

int Game::End() {
    if (failed_) return 1;
    // A run too short for the check in Step still fails when nothing arrived.
    bool arrived = started_;
    if (!arrived) nk::Log::Error("'" + FirstAsset() + "' did not load");
    bool saved = options_.screenshotFile.empty() || FinishScreenshot();
    if (recording_) saved = WriteRecording() && saved;
    // Whatever went wrong, quitting saves the way the platform's quit would.
    Quit();
    if (startNode_ && startNode_->refused()) return 2;
    return arrived && saved ? 0 : 1;
}

}  // namespace app
