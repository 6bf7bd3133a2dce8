#pragma once
// Ctrl-C and termination. The first asks the game to quit the way the platform's quit does,
// so it still saves; a second one ends the process at once, for a game that is stuck where it
// never gets back to its frame loop to see the first.

#include <atomic>

namespace app {

// Installs the handlers of SIGINT and SIGTERM; the flag turns true at the first of either.
const std::atomic<bool>& CatchStopSignals();

}  // namespace app
