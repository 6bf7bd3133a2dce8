#pragma once
// The executable's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/ScreenLayout.h"

namespace app {

struct Options {
    bool headless = false;
    int frames = -1;          // stop after this many frames; -1 runs until quit
    std::optional<float> dt;  // fixed frame time; headless default 1/60
    // Without a visible window, at most this many frames a real second (0: a run with a frame
    // limit goes as fast as it can, one without keeps to real time).
    int fps = 0;
    std::string dataDir;
    std::string contentDir;
    std::string logFile;
    bool traceEvents = false;
    bool mobile = false;  // the desktop behaves as a phone for ads and attribution
    // Seeds every random draw of the run, so that the same input replays the same game.
    std::optional<uint32_t> seed;
    std::string inputFile;
    std::string reportStateFile;
    std::string screenshotFile;  // PNG of the last frame, rendered offscreen
    // The window in pixels; the design size unless asked (--size).
    int width = 750, height = 1330;
    nk::SafeInsets safeInsets;    // window pixels kept clear of controls
    std::string previewTemplate;  // show one template instead of booting the game
    bool topDown = false;         // look at the preview straight down, framing all of it
    std::string shownText;        // drawn along the top of the screen over the game
    bool autoplay = false;        // the bot plays, through the pointer input
    bool untilCleared = false;    // quit once the node the run started on is finished
    // Start on node `startNode` of level `startLevel` of the tables (0: where the profile is).
    int startLevel = 0;
    int startNode = 0;
    std::string recordFile;  // write the run's seed, shaping options and input here
    std::string replayFile;  // play a recorded run again
    // Reload changed maps, templates, tables and materials of the content's source folder.
    bool watch = false;
    bool help = false;
};

// Options, or nothing with `error` saying what is wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace app
