#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/device/NetworkInterfaces.h"

namespace {

using nk::AddressFamily;
using nk::NetworkInterface;
using nk::NetworkReachability;

TEST(NetworkInterfaces, TheLoopbackIsListedOnceWithItsAddress) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "a page lists no interfaces; the browser says whether it is online";
#endif
    std::vector<NetworkInterface> list = nk::NetworkInterfaces::List();
    auto loopback = std::find_if(list.begin(), list.end(),
                                 [](const NetworkInterface& i) { return i.loopback; });
    ASSERT_NE(loopback, list.end());
    EXPECT_TRUE(loopback->up);
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [&](const NetworkInterface& i) { return i.name == loopback->name; }),
              1)
        << "each address of an interface is gathered under one entry";
    auto v4 =
        std::find_if(loopback->unicast.begin(), loopback->unicast.end(),
                     [](const nk::InterfaceAddress& a) { return a.family == AddressFamily::IPv4; });
    ASSERT_NE(v4, loopback->unicast.end());
    EXPECT_EQ(v4->text, "127.0.0.1");
}

TEST(NetworkInterfaces, OnlyAnInterfaceThatIsUpWithARoutableAddressReachesANetwork) {
    // The two flags are up, then loopback. This entry is up and has addresses, so in the lists
    // that hold it the loopback flag alone must keep it from counting.
    NetworkInterface lo{
        "lo", true, true, {{AddressFamily::IPv4, "127.0.0.1"}, {AddressFamily::IPv6, "::1"}}};
    // Builds a non-loopback interface, so the cases vary just the up flag and the addresses.
    auto wifi = [](bool up, std::vector<nk::InterfaceAddress> addresses) {
        return NetworkInterface{"wlan0", up, false, std::move(addresses)};
    };
    struct Case {
        std::vector<NetworkInterface> interfaces;
        NetworkReachability expected;
        const char* what;
    };
    // Link-local IPv6 is fe80::/10, which spans fe80 to febf, so FEBF::1 tests the upper end and
    // the letter case together. fe8::1 is short for 0fe8::1 and lies outside; comparing the text
    // with a prefix "fe8" would wrongly take it for link-local.
    for (const Case& c : std::vector<Case>{
             {{}, NetworkReachability::NotReachable, "nothing listed"},
             {{lo}, NetworkReachability::NotReachable, "loopback only"},
             {{lo, wifi(true, {{AddressFamily::IPv4, "192.168.1.20"}})},
              NetworkReachability::ViaLocalNetwork,
              "wifi with IPv4"},
             {{lo, wifi(false, {{AddressFamily::IPv4, "192.168.1.20"}})},
              NetworkReachability::NotReachable,
              "wifi down"},
             {{lo, wifi(true, {})}, NetworkReachability::NotReachable, "wifi without address"},
             {{lo, wifi(true, {{AddressFamily::IPv6, "fe80::1c2:3ff:fe4d:5e6f"}})},
              NetworkReachability::NotReachable,
              "link-local IPv6 only"},
             {{lo, wifi(true, {{AddressFamily::IPv6, "FEBF::1"}})},
              NetworkReachability::NotReachable,
              "link-local, upper case"},
             {{lo, wifi(true, {{AddressFamily::IPv6, "fe8::1"}})},
              NetworkReachability::ViaLocalNetwork,
              "0fe8:: is not link-local"},
             {{lo, wifi(true, {{AddressFamily::IPv6, "2001:db8::7"}})},
              NetworkReachability::ViaLocalNetwork,
              "global IPv6"},
         }) {
        EXPECT_EQ(nk::NetworkInterfaces::ReachabilityOf(c.interfaces), c.expected) << c.what;
    }
}

}  // namespace
