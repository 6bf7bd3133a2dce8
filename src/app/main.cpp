// Nightknife: the executable.

#include <cstdio>

#include "app/Game.h"
#include "app/StopSignals.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#if defined(__EMSCRIPTEN__)
#include "app/WebLoop.h"
#endif

// Returns 2 for bad options, a log file that does not open or an unusable replay; a native run
// otherwise returns what the game's Run gives.
int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "nightknife: %s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (!options->logFile.empty() && !nk::Log::OpenFile(options->logFile)) return 2;
    if (!options->dataDir.empty()) nk::Files::SetDataFolder(options->dataDir);
    std::optional<app::RunRecording> replay;
    if (!options->replayFile.empty()) {
        std::optional<std::string> text = nk::Files::ReadText(options->replayFile);
        // Stays the reason when ReadText yields nothing; Parse is handed the same string for its
        // own.
        std::string why = "cannot be read";
        if (text) replay = app::RunRecording::Parse(*text, why);
        if (!replay) {
            std::fprintf(stderr, "nightknife: cannot replay '%s': %s\n",
                         options->replayFile.c_str(), why.c_str());
            return 2;
        }
        // Must come before the platform branches, since both build the game from these options.
        replay->ApplyTo(*options);
    }
#if defined(__EMSCRIPTEN__)
    // The options live as long as the page: the game keeps a reference to them.
    static const app::Options pageOptions = *options;
    app::RunInPage(std::make_unique<app::Game>(pageOptions));
    return 0;
#else
    // Caught before the game is constructed, so a Ctrl-C during construction sets the flag instead
    // of ending the process.
    const std::atomic<bool>& stopRequested = app::CatchStopSignals();
    app::Game game(*options);
    // The options have already taken what they need from the recording, so it can be moved out
    // here.
    if (replay) game.SetReplay(std::move(*replay));
    int code = game.Run(stopRequested);
    nk::Log::CloseFile();
    return code;
#endif
}
