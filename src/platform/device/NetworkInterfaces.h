#pragma once
// The device's network interfaces with their unicast addresses, in the order the system
// lists them, and whether any of them can reach a network.

#include <string>
#include <vector>

namespace nk {

enum class AddressFamily { IPv4, IPv6 };

struct InterfaceAddress {
    AddressFamily family = AddressFamily::IPv4;
    std::string text;  // "192.168.1.20", "fe80::1"
};

struct NetworkInterface {
    std::string name;
    bool up = false;  // administratively up and running
    bool loopback = false;
    std::vector<InterfaceAddress> unicast;
};

// A phone also reaches networks over its carrier; a desktop has only its local network.
enum class NetworkReachability { NotReachable, ViaLocalNetwork };

class NetworkInterfaces {
public:
    // Empty (and an error line) when the system will not list them.
    static std::vector<NetworkInterface> List();
    // Reachable through an interface that is up, not the loopback, and holds an IPv4 or a
    // non-link-local IPv6 address: a link-local address alone comes with any cable that is
    // plugged in and reaches nothing beyond it.
    static NetworkReachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces);
};

}  // namespace nk
