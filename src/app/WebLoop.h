#pragma once
// The game in a browser page: the browser owns the loop and calls one frame a display
// refresh. The data folder is read in from the browser's storage before the first frame,
// and written back after every save and when the page goes out of sight, which pauses the
// game as a trip to the background does on a phone (the pause saves the profile).

#include <memory>

#include "app/Game.h"

namespace app {

// Takes the game over and returns at once; the page runs it from then on.
void RunInPage(std::unique_ptr<Game> game);

}  // namespace app
