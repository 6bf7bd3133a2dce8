#pragma once
// Wires the engine and the game: registers every component and module, loads the
// first scene, runs frames until asked to stop, and quits the way the platform would
// (the quit hook saves).

#include <atomic>

#include "app/Options.h"
#include "platform/engine/Engine.h"

namespace app {

class Game {
public:
    static constexpr const char* kFirstScene = "LoginScene";

    explicit Game(const Options& options);
    // Returns the process exit code.
    int Run(const std::atomic<bool>& stop);

private:
    bool LoadInputScript();
    void Quit();

    const Options& options_;
    nk::Engine engine_;
};

}  // namespace app
