#pragma once
// The table of object layers by name. Layers 0-7 are the engine's own; the game names 8 and
// up at start-up. Physics masks and templates both read names through this table.

#include <string_view>

namespace nk {

class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr int kFirstGameLayer = 8;
    static constexpr int kCount = 32;

    // Names a game layer. False, with an error line, for an engine layer or one past the
    // table, an empty name, or a name or layer that is already taken otherwise; naming a
    // layer again as it is named succeeds.
    static bool Register(int layer, std::string_view name);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name.
    static std::string_view LayerToName(int layer);
    // Forgets the game's names.
    static void ResetForTests();
};

}  // namespace nk
