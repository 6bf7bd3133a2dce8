#pragma once
// The game's object layers, above the engine's own 0-7. Register() names them at start-up,
// before any template or layer mask reads a layer by name.

namespace Core {

class GameLayers {
public:
    static constexpr int kWall = 8;
    static constexpr int kModel = 9;
    static constexpr int kPlayer = 10;
    static constexpr int kEnemy = 11;
    static constexpr int kBullet = 12;
    static constexpr int kProp = 13;
    static constexpr int kGround = 14;

    static void Register();
};

}  // namespace Core
