#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"

namespace {

// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The text is copied before unsetenv, since the pointer from getenv may not outlive a
            // change to the environment. An unset variable is kept as nullopt, apart from one set
            // to empty text, so both come back as they were.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        // saved_ runs parallel to kNames: entry i holds the old value of name i.
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(Device, LanguageAndRegionFollowTheLocaleEnvironmentInOrder) {
    // Built before the engine, so it is destroyed after it. The variables are then changed under
    // one living device, whose answers must follow at once and not stay as first read.
    LocaleEnvironment env;
    nk::Engine engine;
    nk::Device& device = engine.Use<nk::Device>();
    EXPECT_EQ(device.SystemLanguage(), "en");
    EXPECT_EQ(device.Region(), "");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(device.SystemLanguage(), "de-DE");
    EXPECT_EQ(device.SystemLocale().LanguageName(), "German");
    setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
    EXPECT_EQ(device.SystemLanguage(), "zh-TW");
    EXPECT_EQ(device.Region(), "TW");
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(device.SystemLanguage(), "zh-TW") << "an empty variable is skipped";
    // "C" is not empty, so it is not skipped: it outranks the zh_TW still in LC_MESSAGES and gives
    // plain English.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(device.SystemLanguage(), "en");
    // The value set for tests wins although LC_ALL is still "C", and the region follows it too.
    device.SetSystemLanguageForTests("fr-FR");
    EXPECT_EQ(device.SystemLanguage(), "fr-FR");
    EXPECT_EQ(device.Region(), "FR");
}

TEST(Device, ADesktopIsAPhoneOnlyWhenToldToBeOne) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the web build is a phone's browser";
#endif
    nk::Engine engine;
    nk::Device& device = engine.Use<nk::Device>();
    EXPECT_EQ(device.platform(), nk::RuntimePlatform::Linux);
    EXPECT_EQ(device.PlatformName(), "Linux");
    EXPECT_FALSE(device.IsMobilePlatform());
    device.ActAsPhone(true);
    EXPECT_TRUE(device.IsMobilePlatform());
    EXPECT_EQ(device.PlatformName(), "Linux") << "the platform itself stays what it is";
    device.ActAsPhone(false);
    EXPECT_FALSE(device.IsMobilePlatform());
}

TEST(Device, EveryPlatformHasItsNameAndTheBrowserCountsAsAPhone) {
    nk::Engine engine;
    nk::Device& device = engine.Use<nk::Device>();
    struct Case {
        nk::RuntimePlatform platform;
        const char* name;
        bool phone;
    };
    for (const Case& c : std::vector<Case>{{nk::RuntimePlatform::Android, "Android", true},
                                           {nk::RuntimePlatform::IPhone, "iPhone", true},
                                           {nk::RuntimePlatform::Web, "Web", true},
                                           {nk::RuntimePlatform::Windows, "Windows", false},
                                           {nk::RuntimePlatform::Linux, "Linux", false},
                                           {nk::RuntimePlatform::MacOS, "macOS", false}}) {
        device.SetPlatformForTests(c.platform);
        EXPECT_EQ(device.PlatformName(), c.name);
        EXPECT_EQ(device.IsMobilePlatform(), c.phone) << c.name;
    }
}

TEST(Device, TheIdIsKeptInTheDataFolderAcrossEngines) {
    std::string saved = nk::Files::DataFolder();
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("svcdev_device_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    nk::Files::SetDataFolder(folder.string());
    std::string first;
    {
        // The inner scope ends this engine, so the second one has no object to take the id from
        // and must read the file.
        nk::Engine engine;
        first = engine.Use<nk::Device>().DeviceUniqueIdentifier();
    }
    EXPECT_TRUE(nk::DeviceId::IsValid(first));
    EXPECT_EQ(nk::Files::ReadText((folder / nk::DeviceId::kFileName).string()), first + "\n");
    {
        nk::Engine engine;
        EXPECT_EQ(engine.Use<nk::Device>().DeviceUniqueIdentifier(), first);
    }
    nk::Files::SetDataFolder(saved);
    std::filesystem::remove_all(folder);
}

// A request to this machine needs no network; a test's setting decides for every address.
TEST(Device, LoopbackAddressesAlwaysReachAndATestDecidesForEveryAddress) {
    nk::Engine engine;
    nk::Device& device = engine.Use<nk::Device>();
    const char* loopback[] = {"http://127.0.0.1:18090/{0}", "http://127.1.2.3/x",
                              "http://localhost:80/a?b", "http://[::1]:8080/", "localhost"};
    for (const char* url : loopback) EXPECT_TRUE(device.Reaches(url)) << url;
    const char* elsewhere[] = {"http://10.0.0.1/x", "https://reports.example.com/{0}",
                               "http://localhost.example.com/"};
    device.SetReachabilityForTests(nk::NetworkReachability::NotReachable);
    EXPECT_EQ(device.Reachability(), nk::NetworkReachability::NotReachable);
    for (const char* url : loopback) EXPECT_FALSE(device.Reaches(url)) << url;
    for (const char* url : elsewhere) EXPECT_FALSE(device.Reaches(url)) << url;
    device.SetReachabilityForTests(nk::NetworkReachability::ViaLocalNetwork);
    EXPECT_EQ(device.Reachability(), nk::NetworkReachability::ViaLocalNetwork);
    for (const char* url : elsewhere) EXPECT_TRUE(device.Reaches(url)) << url;
}

TEST(Device, VibrationGoesToThePhoneSideBridge) {
    nk::Engine engine;
    nk::Device& device = engine.Use<nk::Device>();
    EXPECT_STREQ(nk::GameCoreBridge::kClassName, "com.zopra.GameCore");
#if defined(__EMSCRIPTEN__)
    EXPECT_NE(dynamic_cast<nk::WebGameCoreBridge*>(&device.GameCore()), nullptr)
        << "a browser vibrates through its Vibration API";
    device.GameCore().StartVibrate(40);  // Node has no such API: nothing happens, nothing throws
#else
    auto& desktop = dynamic_cast<nk::DesktopGameCoreBridge&>(device.GameCore());
    EXPECT_EQ(&device.GameCore(), &desktop) << "one bridge object for the whole run";
    desktop.StartVibrate(40);
    desktop.StartVibrate(int64_t{1} << 40);
    EXPECT_EQ(desktop.vibrateCount(), 2);
    EXPECT_EQ(desktop.lastVibrateMs(), int64_t{1} << 40) << "milliseconds are 64-bit";
#endif

    auto replaced = std::make_unique<nk::DesktopGameCoreBridge>();
    nk::DesktopGameCoreBridge* observed = replaced.get();
    device.SetGameCoreForTests(std::move(replaced));
    device.GameCore().StartVibrate(15);
    EXPECT_EQ(observed->vibrateCount(), 1);
    EXPECT_EQ(observed->lastVibrateMs(), 15);
}

}  // namespace
