#pragma once
// Wires the engine and the game: registers every component and module, opens the window
// (or runs headless), loads the first scene or a preview, runs frames until asked to
// stop, and quits the way the platform would (the quit hook saves).

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/RunRecording.h"
#include "app/StartNode.h"
#include "platform/engine/Engine.h"
#include "platform/render/Window.h"

namespace nk {
class Camera;
}

namespace app {

#if !defined(__EMSCRIPTEN__)
class ContentWatch;
#endif

class Game {
public:
    static constexpr const char* kFirstScene = "LoginScene";

    explicit Game(const Options& options);
    ~Game();
    // Returns the process exit code.
    int Run(const std::atomic<bool>& stop);

    // The same run in steps, for a host that owns the loop (a browser runs one frame a
    // display refresh): Begin, then Step until it returns false, then End for the exit code.
    // Begin gives the exit code of a run that cannot start.
    std::optional<int> Begin();
    bool Step(const std::atomic<bool>& stop);
    int End();

    // Plays a recorded run again (its options are already in the Options given).
    void SetReplay(RunRecording replay) { replay_ = std::move(replay); }

    nk::Engine& engine() { return engine_; }
    // The screen edges to keep controls clear of, in window coordinates; the page hands
    // them over whenever they change.
    void SetSafeInsets(const nk::SafeInsets& insets);

private:
    bool OpenDisplay();
    void StartAutoplay(uint32_t seed);
    void FeedReplay();
    void Record();
    bool WriteRecording();
    bool LoadInputScript();
    void Start();
    void StartPreview();
    static void FrameFromAbove(const nk::GameObject& shown, nk::Camera& camera);
    void PumpWindowEvents();
    bool FinishScreenshot();
    // The scene or template the run shows first.
    std::string FirstAsset() const;
    void Quit();

    const Options& options_;
    // Declared before the engine so the engine (and its GL backend) goes first.
    std::unique_ptr<nk::Window> window_;
    std::vector<nk::WindowEvent> windowEvents_;  // reused every frame
    nk::Engine engine_;
    bool started_ = false;                 // the first scene or the preview has arrived
#if !defined(__EMSCRIPTEN__)
    std::unique_ptr<ContentWatch> watch_;  // --watch (a page has no content folder)
#endif

    // The loop's state between Steps.
    using Clock = std::chrono::steady_clock;
    bool visible_ = false;   // a window on screen: its swap paces the frames
    bool measured_ = false;  // frame times measured, not fixed
    float fixedDt_ = 1.f / 60;
    int frames_ = -1;  // the frames to run; -1: until asked to stop
    int frame_ = 0;
    bool failed_ = false;  // the first scene or preview never arrived
    Clock::time_point last_, next_;

    std::unique_ptr<StartNode> startNode_;
    std::optional<RunRecording> recording_;  // the run being recorded (--record)
    std::optional<RunRecording> replay_;     // the run being played again (--replay)
    size_t replayNext_ = 0;
};

}  // namespace app
