#pragma once
// The device questions the game's services ask: platform name, phone test, advertising id,
// local IPv4 address, and vibration through the phone-side bridge class.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/GameCoreBridge.h"
#include "platform/device/NetworkInterfaces.h"

namespace Core {

class PlatformUtil {
public:
    // "ANDROID", "IPHONE", "WINDOWS", or "" on any other platform.
    static std::string GetPlayformStr();
    static bool IsMobliePlatform();
    // "none1": this build has no bridge to the phone's advertising id service, so the id
    // cannot be read on any platform.
    static std::string GetAdvertisingID();
    // The first IPv4 address of the device's interfaces, in their listed order, or "".
    static std::string GetIP();
    // GetIP over a given list; the loopback counts like any other interface.
    static std::string FirstIPv4(const std::vector<nk::NetworkInterface>& interfaces);
    // The one bridge object of the run. The device holds it (fetched once, like the phone's
    // GetInstance), so no copy is kept here that could outlive the engine.
    static nk::GameCoreBridge& GetAndroidObject();
    // Vibrates for `time` milliseconds on Android and in a browser that can; elsewhere nothing. The player's vibration
    // switch is the caller's to test.
    static void MonitorShake(int64_t time);
};

}  // namespace Core
