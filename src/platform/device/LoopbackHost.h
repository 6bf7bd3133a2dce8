#pragma once
// Whether a host names this machine itself: an address of 127/8, ::1 (with or without the
// brackets a URL puts round it) or "localhost". Header-only, so the development servers use
// the same test as the game.

#include <arpa/inet.h>

#include <string>
#include <string_view>

namespace nk {

inline bool IsLoopbackHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string text(host);
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return text == "localhost";
}

}  // namespace nk
