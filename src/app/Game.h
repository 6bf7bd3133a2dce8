#pragma once
// Wires the engine and the game: registers every component and module, opens the window
// (or runs headless), loads the first scene or a preview, runs frames until asked to
// stop, and quits the way the platform would (the quit hook saves).

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/render/Window.h"

namespace nk {
class Camera;
}

namespace app {

class Game {
public:
    static constexpr const char* kFirstScene = "LoginScene";

    explicit Game(const Options& options);
    // Returns the process exit code.
    int Run(const std::atomic<bool>& stop);

private:
    bool OpenDisplay();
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
    bool started_ = false;  // the first scene or the preview has arrived
};

}  // namespace app
