#pragma once
// What a level load has finished so far; a load reports MapLoaded, then PlayerLoaded.

namespace Core {

enum class LevelLoadStatus : int { MapLoaded = 0, PlayerLoaded = 1 };

}  // namespace Core
