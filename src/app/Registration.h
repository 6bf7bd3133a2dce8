#pragma once
// The game's layers and every component class and module of the game, registered once at
// start so scene data and templates can name them.

namespace app {

void RegisterEverything();

}  // namespace app
