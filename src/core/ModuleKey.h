#pragma once
// Keys of the long-lived modules and the keyed requests they may receive.

namespace Core {

enum class ModuleKey : int { User = 0, Login = 1, Level = 2, Player = 3, MainUISet = 4 };

enum class ModuleEvent : int { SetSaveData = 0 };

}  // namespace Core
