#pragma once
// Bit masks of object layers for ray casts and overlap queries: bit n selects layer n.
// Layer names come from platform/scene/Layers.h, where the game registers its own.

#include <initializer_list>
#include <string_view>

#include "platform/scene/Layers.h"

namespace nk {

class LayerMask {
public:
    static constexpr int kNothing = 0;
    static constexpr int kEverything = ~0;
    // What a ray meets when the caller names no layers.
    static constexpr int kDefaultRaycastLayers = ~(1 << Layers::kIgnoreRaycast);

    // Unknown names add nothing and log a warning, since they are typos in content or code.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    static int NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }
    static std::string_view LayerToName(int layer) { return Layers::LayerToName(layer); }
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < Layers::kCount ? static_cast<int>(1u << layer) : 0;
    }
    static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace nk
