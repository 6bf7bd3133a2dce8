/*
 * Combines named layers into one bit mask; an unknown name is logged and skipped, so the remaining
 * names still count.
 */
#include "platform/physics/LayerMask.h"

#include <string>

#include "platform/log/Log.h"

namespace nk {

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    // An empty list gives 0.
    int mask = 0;
    for (std::string_view name : layerNames) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask: no layer named \"" + std::string(name) + "\"");
            continue;
        }
        mask |= Bit(layer);
    }
    return mask;
}

}  // namespace nk
