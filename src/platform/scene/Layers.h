#pragma once
// The fixed table of object layers by name. Layers 0-7 are the engine's own; 8 and up
// are the game's. Physics masks and templates both read names through this table.

#include <string_view>

namespace nk {

class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr int kWall = 8;
    static constexpr int kModel = 9;
    static constexpr int kPlayer = 10;
    static constexpr int kEnemy = 11;
    static constexpr int kBullet = 12;
    static constexpr int kProp = 13;
    static constexpr int kGround = 14;
    static constexpr int kCount = 32;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name.
    static std::string_view LayerToName(int layer);
};

}  // namespace nk
