/*
 * Maps an event number to its name by position, so the table must keep the enum's order and grow
 * with it.
 */
#include "core/EventType.h"

#include <array>

namespace Core {

const char* EventTypeName(EventType type) {
    static constexpr std::array<const char*, 19> kNames = {
        "ConnectFail",     "ResUpdateFinish", "ConfigLoaded",   "GameInited",
        "SceneLoadBefore", "SceneLoaded",     "CurrencyChange", "ChangeCameraTarget",
        "EnterEndPortal",  "EnemyBeKilled",   "SuperKill",      "SuperKillEnd",
        "SetUIModel",      "SetPlayerHp",     "SetEnemyTip",    "RemoveEnemyTip",
        "CameraShake",     "PlayerBeAttack",  "CameraBlood"};
    // A negative value becomes a huge unsigned one, so one upper check covers both ends.
    auto index = static_cast<unsigned>(type);
    return index < kNames.size() ? kNames[index] : "Unknown";
}

}  // namespace Core
