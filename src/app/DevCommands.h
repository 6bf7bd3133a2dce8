#pragma once
// What an --input script can ask of the game besides pointer events: the services that no
// screen calls yet, tried as a phone would use them.
//
//   <seconds> rewarded   shows a rewarded video through SDKManager and logs what its caller
//                        hears: "rewarded result success=<bool> watched=<bool>"
//   <seconds> skin-unlock  opens the skin unlock panel, as the success panel does when its
//                        skin bar fills

#include <span>
#include <string>
#include <string_view>

namespace app {

class DevCommands {
public:
    static std::span<const std::string_view> Names();
    static void Run(const std::string& command);
};

}  // namespace app
