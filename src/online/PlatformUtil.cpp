/*
 * Answers the game services' questions about the device by asking the engine's nk::Device again on
 * each call, except for the advertising id, which is a fixed text; nothing is cached here, so the
 * engine must be able to supply its device whenever one of the others is called.
 */
#include "online/PlatformUtil.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace Core {
namespace {

nk::Device& TheDevice() {
    return nk::Engine::Instance().Use<nk::Device>();
}

}  // namespace

std::string PlatformUtil::GetPlayformStr() {
    switch (TheDevice().platform()) {
        case nk::RuntimePlatform::Android:
            return "ANDROID";
        case nk::RuntimePlatform::IPhone:
            return "IPHONE";
        case nk::RuntimePlatform::Windows:
            return "WINDOWS";
        default:
            return "";
    }
}

bool PlatformUtil::IsMobliePlatform() {
    return TheDevice().IsMobilePlatform();
}

std::string PlatformUtil::GetAdvertisingID() {
    return "none1";
}

std::string PlatformUtil::GetIP() {
    return FirstIPv4(TheDevice().NetworkInterfaceList());
}

// Other address families are passed over: if the first interface has only IPv6 and the second has
// IPv4, the second one's address is returned.
std::string PlatformUtil::FirstIPv4(const std::vector<nk::NetworkInterface>& interfaces) {
    for (const nk::NetworkInterface& i : interfaces)
        for (const nk::InterfaceAddress& a : i.unicast)
            if (a.family == nk::AddressFamily::IPv4) return a.text;
    return "";
}

nk::GameCoreBridge& PlatformUtil::GetAndroidObject() {
    return TheDevice().GameCore();
}

// A phone's browser vibrates too, through the bridge the web build gives the device.
void PlatformUtil::MonitorShake(int64_t time) {
    // The web counts here although GetPlayformStr has no name for it and answers "".
    const nk::RuntimePlatform platform = TheDevice().platform();
    if (platform == nk::RuntimePlatform::Android || platform == nk::RuntimePlatform::Web)
        GetAndroidObject().StartVibrate(time);
}

}  // namespace Core
