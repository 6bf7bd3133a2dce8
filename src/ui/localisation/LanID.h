#pragma once
// Text ids of the internationalisation table that code names.

namespace Core {

class LanID {
public:
    static constexpr int ID_10001 = 10001;
    static constexpr int ID_10701 = 10701;  // "PAUSED"
    static constexpr int ID_10702 = 10702;  // "Tap to resume"
};

}  // namespace Core
