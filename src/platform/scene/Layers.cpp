#include "platform/scene/Layers.h"

#include <array>

namespace nk {
namespace {
constexpr std::array<std::string_view, Layers::kCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "",      "Water",  "UI",   "",      "",
    "Wall",    "Model",         "Player",         "Enemy", "Bullet", "Prop", "Ground"};
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? kNames[layer] : std::string_view{};
}

}  // namespace nk
