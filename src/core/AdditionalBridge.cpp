/*
 * Builds the fixed name list on the first call and returns that same vector to every caller.
 */
#include "core/AdditionalBridge.h"

namespace Core {

const std::vector<std::string_view>& AdditionalBridge::bridge() {
    static const std::vector<std::string_view> interfaces = {"IModule", "IMonoBehavior",
                                                             "IBasePanel", "IRecycleable"};
    return interfaces;
}

}  // namespace Core
