#pragma once
// Every component class and module of the game, registered once at start so scene data
// and templates can name them.

namespace app {

void RegisterEverything();

}  // namespace app
