/*
 * Turns the system's flat address list into one record per interface and judges from such records
 * whether a network can be reached. List makes the system calls and copies what it needs;
 * ReachabilityOf works only on the records passed in, so it gives the same answer for the same
 * list on any machine.
 */
#include "platform/device/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace nk {

std::vector<NetworkInterface> NetworkInterfaces::List() {
#if defined(__EMSCRIPTEN__)
    // A page has no interfaces to list (Device asks the browser whether it is online).
    return {};
#endif
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        Log::Error(std::string("cannot list the network interfaces: ") + std::strerror(errno));
        return {};
    }
    // The system gives one entry per address, interfaces repeating; they are gathered under
    // the first appearance of their name.
    std::vector<NetworkInterface> interfaces;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        auto found =
            std::find_if(interfaces.begin(), interfaces.end(),
                         [entry](const NetworkInterface& i) { return i.name == entry->ifa_name; });
        if (found == interfaces.end()) {
            NetworkInterface added;
            added.name = entry->ifa_name;
            added.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
            added.loopback = entry->ifa_flags & IFF_LOOPBACK;
            found = interfaces.insert(interfaces.end(), std::move(added));
        }
        const sockaddr* address = entry->ifa_addr;
        // An entry may have no address, or one of another family such as a link-layer address; its
        // interface stays listed, with nothing added to unicast.
        if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) continue;
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw =
            address->sa_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr)
                : static_cast<const void*>(
                      &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
        if (!inet_ntop(address->sa_family, raw, text, sizeof text)) continue;
        found->unicast.push_back(
            {address->sa_family == AF_INET ? AddressFamily::IPv4 : AddressFamily::IPv6, text});
    }
    // Names and addresses have been copied into strings by now, so nothing returned points into
    // the freed list.
    freeifaddrs(first);
    return interfaces;
}

NetworkReachability NetworkInterfaces::ReachabilityOf(
    const std::vector<NetworkInterface>& interfaces) {
    auto reaches = [](const InterfaceAddress& a) {
        if (a.family == AddressFamily::IPv4) return true;
        std::string lower = a.text.substr(0, 4);
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // Link-local is fe80::/10: the first group runs from fe80 to febf, so its third digit is
        // 8, 9, a or b. The colon test keeps out a shorter group: "fe8::1" gives "fe8:", which
        // means 0fe8 and is not link-local.
        bool linkLocal = lower.size() == 4 && lower.starts_with("fe") && lower[3] != ':' &&
                         (lower[2] == '8' || lower[2] == '9' || lower[2] == 'a' || lower[2] == 'b');
        return !linkLocal;
    };
    // any_of is false for an empty list, so an interface without addresses does not count.
    for (const NetworkInterface& i : interfaces)
        if (i.up && !i.loopback && std::any_of(i.unicast.begin(), i.unicast.end(), reaches))
            return NetworkReachability::ViaLocalNetwork;
    return NetworkReachability::NotReachable;
}

}  // namespace nk
