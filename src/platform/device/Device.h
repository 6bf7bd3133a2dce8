#pragma once
// What the game asks of the device it runs on: its platform, whether it is a phone, its
// language and region, a stable id, its network and the phone-side bridge. Reached
// through the running engine, Engine::Instance().Use<Device>().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/GameCoreBridge.h"
#include "platform/device/Locale.h"
#include "platform/device/NetworkInterfaces.h"
#include "platform/engine/System.h"

namespace nk {

enum class RuntimePlatform { Android, IPhone, Windows, Linux, MacOS, Web, Other };

class Device final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Input;

    Device();
    void Step(float) override {}

    // The platform this build was made for.
    RuntimePlatform platform() const;
    // Its name as the platform gives it: "Android", "iPhone", "Windows", "Linux", "macOS",
    // "Web" (a browser; it counts as a phone).
    std::string PlatformName() const;
    // A phone or tablet, or a desktop told to behave as one (--mobile), so that ads and
    // attribution take their phone paths.
    bool IsMobilePlatform() const;
    void ActAsPhone(bool asPhone) { actsAsPhone_ = asPhone; }

    // The system locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG; English with
    // no region when none is set or it is "C"/"POSIX".
    Locale SystemLocale() const;
    // A BCP 47 style tag such as "en", "fr-FR" or "zh-TW".
    std::string SystemLanguage() const;
    // The two-letter region code ("CN"), empty when the locale names none.
    std::string Region() const { return SystemLocale().region; }

    // The id kept in the data folder (DeviceId), read or made on the first call.
    const std::string& DeviceUniqueIdentifier();

    // Read again on every call: interfaces come and go while the game runs.
    std::vector<NetworkInterface> NetworkInterfaceList() const { return NetworkInterfaces::List(); }
    NetworkReachability Reachability() const;
    // Whether a request to `url` can get out: one to a loopback address (a local collector,
    // a test's server) always can, any other needs Reachability. What a test set stands in
    // for both.
    bool Reaches(const std::string& url) const;

    // GetInstance of the phone-side class: the desktop stand-in unless a test put one in.
    GameCoreBridge& GameCore() { return *gameCore_; }

    void SetPlatformForTests(RuntimePlatform platform) { platformOverride_ = platform; }
    void SetSystemLanguageForTests(std::string tag) { languageOverride_ = std::move(tag); }
    // Tests decide whether the device is online rather than the machine they run on.
    void SetReachabilityForTests(NetworkReachability reachability) {
        reachabilityOverride_ = reachability;
    }
    void SetGameCoreForTests(std::unique_ptr<GameCoreBridge> bridge) {
        gameCore_ = std::move(bridge);
    }

private:
    bool actsAsPhone_ = false;
    std::optional<RuntimePlatform> platformOverride_;
    std::optional<std::string> languageOverride_;
    std::optional<NetworkReachability> reachabilityOverride_;
    std::optional<std::string> deviceId_;
    std::unique_ptr<GameCoreBridge> gameCore_;
};

}  // namespace nk
