#pragma once
// The interfaces the hot-patch runtime provides one forwarding class for, by name, in the
// order it expects them. Nothing else in the game reads the list.

#include <string_view>
#include <vector>

namespace Core {

class AdditionalBridge {
public:
    static const std::vector<std::string_view>& bridge();
};

}  // namespace Core
