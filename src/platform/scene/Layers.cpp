/*
 * Keeps one table of layer names for the whole process, indexed by layer number. Register checks a
 * name against the table before writing it, and the lookups read the table, where an empty entry
 * means an unnamed layer.
 */
#include "platform/scene/Layers.h"

#include <array>
#include <string>

#include "platform/log/Log.h"

namespace nk {
namespace {

using Names = std::array<std::string, Layers::kCount>;

// Layer 3 and those from 6 on start out empty.
Names EngineNames() {
    return {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
}

// Built on first use, so other static initialisers can call in here whatever their order.
Names& Table() {
    static Names names = EngineNames();
    return names;
}

}  // namespace

// Repeating a registration with the same layer and name succeeds. Engine names are taken as well:
// "Water" for layer 9 is refused because it belongs to layer 4. The range test comes first, which
// keeps the table index valid in the later ones.
bool Layers::Register(int layer, std::string_view name) {
    const std::string what = "layer " + std::to_string(layer) + " \"" + std::string(name) + "\"";
    std::string why;
    if (layer < kFirstGameLayer || layer >= kCount)
        why = "only layers 8-31 are the game's to name";
    else if (name.empty())
        why = "a layer needs a name";
    else if (int named = NameToLayer(name); named >= 0 && named != layer)
        why = "the name is layer " + std::to_string(named) + "'s";
    else if (!Table()[layer].empty() && Table()[layer] != name)
        why = "the layer is named \"" + Table()[layer] + "\"";
    if (!why.empty()) {
        Log::Error(what + ": " + why);
        return false;
    }
    Table()[layer] = name;
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (Table()[i] == name) return i;
    return -1;
}

// The view points into the table, so do not keep it across ResetForTests. A number out of range
// gives an empty view, like an unnamed layer.
std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? std::string_view(Table()[layer]) : std::string_view{};
}

void Layers::ResetForTests() {
    Table() = EngineNames();
}

}  // namespace nk
