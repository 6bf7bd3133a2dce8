/*
 * Checks the platform helpers against a device whose platform, phone behaviour and vibration
 * bridge the tests choose. Each test gets its own engine and device, so an override made in one
 * does not reach the next. The address lookup is checked on hand-made interface lists, as the real
 * ones differ between machines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "online/PlatformUtil.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace {

using Core::PlatformUtil;
using nk::AddressFamily;
using nk::NetworkInterface;
using nk::RuntimePlatform;

class PlatformUtilTest : public ::testing::Test {
protected:
    nk::Engine engine;
    nk::Device& device = engine.Use<nk::Device>();
};

// The name and the phone test are independent: the web counts as mobile yet has an empty name,
// just as Linux and macOS do.
TEST_F(PlatformUtilTest, PlatformNamesAndThePhoneTest) {
    struct Case {
        RuntimePlatform platform;
        const char* name;
        bool mobile;
    };
    for (const Case& c : std::vector<Case>{{RuntimePlatform::Android, "ANDROID", true},
                                           {RuntimePlatform::IPhone, "IPHONE", true},
                                           {RuntimePlatform::Windows, "WINDOWS", false},
                                           {RuntimePlatform::Linux, "", false},
                                           {RuntimePlatform::MacOS, "", false},
                                           {RuntimePlatform::Web, "", true}}) {
        device.SetPlatformForTests(c.platform);
        EXPECT_EQ(PlatformUtil::GetPlayformStr(), c.name);
        EXPECT_EQ(PlatformUtil::IsMobliePlatform(), c.mobile) << c.name;
    }
    // Linux is not mobile by itself, so only ActAsPhone can turn the next check true.
    device.SetPlatformForTests(RuntimePlatform::Linux);
    device.ActAsPhone(true);
    EXPECT_TRUE(PlatformUtil::IsMobliePlatform()) << "--mobile";
}

TEST_F(PlatformUtilTest, ADesktopHasNoAdvertisingId) {
    EXPECT_EQ(PlatformUtil::GetAdvertisingID(), "none1");
}

TEST_F(PlatformUtilTest, TheIpIsTheFirstIPv4AddressInListedOrder) {
    // The IPv6 address comes first here, so the search must also skip entries within one
    // interface.
    NetworkInterface lo{
        "lo", true, true, {{AddressFamily::IPv6, "::1"}, {AddressFamily::IPv4, "127.0.0.1"}}};
    NetworkInterface wifi{"wlan0", true, false, {{AddressFamily::IPv4, "192.168.1.20"}}};
    NetworkInterface v6only{"eth0", true, false, {{AddressFamily::IPv6, "2001:db8::7"}}};
    EXPECT_EQ(PlatformUtil::FirstIPv4({lo, wifi}), "127.0.0.1") << "the loopback is not skipped";
    EXPECT_EQ(PlatformUtil::FirstIPv4({v6only, wifi, lo}), "192.168.1.20");
    EXPECT_EQ(PlatformUtil::FirstIPv4({v6only}), "");
    EXPECT_EQ(PlatformUtil::FirstIPv4({}), "");
    EXPECT_FALSE(PlatformUtil::GetIP().empty()) << "every machine lists its loopback";
}

TEST_F(PlatformUtilTest, OnlyAndroidAndTheWebVibrateThroughTheBridge) {
    auto bridge = std::make_unique<nk::DesktopGameCoreBridge>();
    // The device takes ownership of the bridge below; this plain pointer is kept to read its
    // counters afterwards.
    nk::DesktopGameCoreBridge* observed = bridge.get();
    device.SetGameCoreForTests(std::move(bridge));
    EXPECT_EQ(&PlatformUtil::GetAndroidObject(), observed);
    device.ActAsPhone(true);
    PlatformUtil::MonitorShake(30);
    EXPECT_EQ(observed->vibrateCount(), 0) << "a desktop behaving as a phone still has no motor";
    device.SetPlatformForTests(RuntimePlatform::Android);
    PlatformUtil::MonitorShake(30);
    // 5 << 33 is 42949672960, whose low 32 bits are all zero, so a duration cut to 32 bits
    // anywhere on the way would arrive as 0.
    PlatformUtil::MonitorShake(int64_t{5} << 33);
    EXPECT_EQ(observed->vibrateCount(), 2);
    EXPECT_EQ(observed->lastVibrateMs(), int64_t{5} << 33);
    EXPECT_EQ(&PlatformUtil::GetAndroidObject(), observed) << "the same object every time";
    device.SetPlatformForTests(RuntimePlatform::Web);
    PlatformUtil::MonitorShake(25);
    EXPECT_EQ(observed->vibrateCount(), 3) << "a phone's browser vibrates too";
    EXPECT_EQ(observed->lastVibrateMs(), 25);
}

}  // namespace
