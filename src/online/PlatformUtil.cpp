/*
 * Answers device questions by asking the engine's Device on each call, and keeps nothing between
 * calls. The advertising id is the exception: it is a constant.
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

// Goes through the interfaces in order, and through each one's addresses in order: with an IPv6
// then an IPv4 address on the first interface, the IPv4 one is returned and the second interface
// is not looked at.
std::string PlatformUtil::FirstIPv4(const std::vector<nk::NetworkInterface>& interfaces) {
    for (const nk::NetworkInterface& i : interfaces)
        for (const nk::InterfaceAddress& a : i.unicast)
            if (a.family == nk::AddressFamily::IPv4) return a.text;
    return "";
}

nk::GameCoreBridge& PlatformUtil::GetAndroidObject() {
    return TheDevice().GameCore();
}

void PlatformUtil::MonitorShake(int64_t time) {
    // The platform is tested first, so the bridge is not fetched elsewhere.
    if (TheDevice().platform() == nk::RuntimePlatform::Android)
        GetAndroidObject().StartVibrate(time);
}

}  // namespace Core
