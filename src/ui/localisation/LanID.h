#pragma once
// Text ids of the internationalisation table that code names.

namespace Core {

class LanID {
public:
    static constexpr int ID_10001 = 10001;
};

}  // namespace Core
