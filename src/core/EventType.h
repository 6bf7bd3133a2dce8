#pragma once
// The game's events. The numbers are fixed: peers and recorded traces carry them.
// Each value notes the payload its raiser puts in the std::any (empty where none);
// scene objects travel as nk::Ref<nk::GameObject> so a handler that keeps one sees
// when it is gone.

namespace Core {

enum class EventType : int {
    ConnectFail = 0,         // the failed request message
    ResUpdateFinish = 1,     // none
    ConfigLoaded = 2,        // none
    GameInited = 3,          // none
    SceneLoadBefore = 4,     // SceneType being loaded
    SceneLoaded = 5,         // SceneType loaded
    CurrencyChange = 6,      // GameEvent<CurrencyType, int balance, bool added>
    ChangeCameraTarget = 7,  // the player's object; its transform is the target
    EnterEndPortal = 8,      // none
    EnemyBeKilled = 9,       // the enemy's object
    SuperKill = 10,          // none
    SuperKillEnd = 11,       // none
    SetUIModel = 12,         // std::string: the skin's template key
    SetPlayerHp = 13,        // float health rate, 0..1
    SetEnemyTip = 14,        // GameEvent<bool alert, nk::Ref<nk::GameObject> guard>
    RemoveEnemyTip = 15,     // the guard's object
    CameraShake = 16,  // std::shared_ptr<Event<float duration, float strength, Vec3, int vibrato>>
    PlayerBeAttack = 17,  // none
    CameraBlood = 18,     // none
};

// "ConfigLoaded" for EventType::ConfigLoaded; "Unknown" for a value outside the list.
const char* EventTypeName(EventType type);

}  // namespace Core
