/*
 * Answers questions about the device from compile-time platform checks, environment variables, the
 * interface list and a stored id. Platform, locale and reachability each look first at an optional
 * override, so a value set by a test wins over detection. PlatformName and IsMobilePlatform build
 * on platform(), SystemLanguage on SystemLocale, and Reaches on Reachability, so an override
 * carries through to them.
 */
#include "platform/device/Device.h"

#include "platform/device/LoopbackHost.h"

#include <cstdlib>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/device/DeviceId.h"
#include "platform/io/Files.h"

namespace nk {

#if defined(__EMSCRIPTEN__)
Device::Device() : gameCore_(std::make_unique<WebGameCoreBridge>()) {}

void WebGameCoreBridge::StartVibrate(int64_t ms) {
    // The API takes an unsigned long: anything longer than a minute is a minute.
    const double clamped = ms < 0 ? 0.0 : ms > 60000 ? 60000.0 : static_cast<double>(ms);
    // Passed as a double because EM_ASM hands its arguments to JavaScript as plain numbers. A
    // negative length has become 0, which ends a vibration under way.
    EM_ASM({
        if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate($0);
    }, clamped);
}
#else
Device::Device() : gameCore_(std::make_unique<DesktopGameCoreBridge>()) {}
#endif

RuntimePlatform Device::platform() const {
    if (platformOverride_) return *platformOverride_;
#if defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#elif defined(__ANDROID__)
    // Android toolchains define __linux__ as well, so this test has to come before the Linux one.
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return RuntimePlatform::IPhone;
#elif defined(__APPLE__)
    return RuntimePlatform::MacOS;
#elif defined(_WIN32)
    return RuntimePlatform::Windows;
#elif defined(__linux__)
    return RuntimePlatform::Linux;
#else
    return RuntimePlatform::Other;
#endif
}

std::string Device::PlatformName() const {
    switch (platform()) {
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhone:
            return "iPhone";
        case RuntimePlatform::Windows:
            return "Windows";
        case RuntimePlatform::Linux:
            return "Linux";
        case RuntimePlatform::MacOS:
            return "macOS";
        case RuntimePlatform::Web:
            return "Web";
        case RuntimePlatform::Other:
            break;
    }
    return "";
}

bool Device::IsMobilePlatform() const {
    RuntimePlatform p = platform();
    // The web build is made for a phone's browser.
    return actsAsPhone_ || p == RuntimePlatform::Android || p == RuntimePlatform::IPhone ||
           p == RuntimePlatform::Web;
}

Locale Device::SystemLocale() const {
    if (languageOverride_) return Locale::Parse(*languageOverride_);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, but the first non-empty one ends the search: with
        // LC_ALL=C and LANG=fr_FR the result is plain English.
        if (value && *value) return Locale::Parse(value);
    }
    return Locale{};
}

std::string Device::SystemLanguage() const {
    return SystemLocale().Tag();
}

const std::string& Device::DeviceUniqueIdentifier() {
    if (!deviceId_) deviceId_ = DeviceId::LoadOrCreate(Files::DataFolder() + DeviceId::kFileName);
    return *deviceId_;
}

namespace {

bool IsLoopback(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::string_view host(url);
    // With no '/' or '?' after the scheme the length is huge, and substr clamps it to the end of
    // the text.
    host = host.substr(start, url.find_first_of("/?", start) - start);
    // The port goes; an IPv6 address keeps its brackets up to the port.
    const bool bracketed = host.starts_with('[');
    const size_t colon = bracketed ? host.find("]:") : host.find(':');
    if (colon != std::string_view::npos) host = host.substr(0, bracketed ? colon + 1 : colon);
    return IsLoopbackHost(host);
}

}  // namespace

NetworkReachability Device::Reachability() const {
    if (reachabilityOverride_) return *reachabilityOverride_;
#if defined(__EMSCRIPTEN__)
    // A page sees no interfaces; the browser knows whether it is online.
    return EM_ASM_INT(return navigator.onLine ? 1 : 0;) ? NetworkReachability::ViaLocalNetwork
                                                        : NetworkReachability::NotReachable;
#else
    return NetworkInterfaces::ReachabilityOf(NetworkInterfaceList());
#endif
}

bool Device::Reaches(const std::string& url) const {
    if (reachabilityOverride_) return *reachabilityOverride_ != NetworkReachability::NotReachable;
    // The loopback test runs first, so a local address does not cost an interface listing.
    return IsLoopback(url) || Reachability() != NetworkReachability::NotReachable;
}

}  // namespace nk
