#pragma once
// What the development servers (report-collector, content-server) share: an httplib server
// listening on 127.0.0.1 (or the address given with --host) on a thread of its own, and a
// main that serves until interrupted.
//
//   int bound = nk::tools::StartListening(*server_, host, port, thread_);  // -1: cannot listen
//   return nk::tools::ServeUntilSignal("content-server", host, bound, port);  // after Start

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>

#include "platform/device/LoopbackHost.h"

namespace nk::tools {

// host:port, with an IPv6 address in brackets as a URL writes it.
inline std::string HostAndPort(const std::string& host, int port) {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Port 0 takes any free one. Returns the port, or -1.
inline int StartListening(httplib::Server& server, const std::string& host, int port,
                          std::thread& thread) {
    int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound < 0) return -1;
    thread = std::thread([&server] { server.listen_after_bind(); });
    // This httplib has no wait-until-ready; listening starts within moments of the bind.
    for (int waited = 0; !server.is_running(); ++waited) {
        if (waited == 5000) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return bound;
}

inline int StartOnLoopback(httplib::Server& server, int port, std::thread& thread) {
    return StartListening(server, "127.0.0.1", port, thread);
}

inline std::atomic<bool>& Interrupted() {
    static std::atomic<bool> interrupted{false};
    return interrupted;
}

// Prints "listening on HOST:PORT" and returns 0 once SIGINT or SIGTERM arrives; when the
// server did not start (`bound` < 0), says so and returns 1. A server open beyond this
// machine says so too: it serves anyone who reaches it, without a password.
inline int ServeUntilSignal(const char* tool, const std::string& host, int bound, int port) {
    if (bound < 0) {
        std::cerr << tool << ": cannot listen on " << HostAndPort(host, port) << '\n';
        return 1;
    }
    // Only the machine itself reaches a loopback address; any other (0.0.0.0 for a phone on
    // the same network) lets other machines in.
    if (!IsLoopbackHost(host))
        std::cerr << tool << ": warning: " << host
                  << " is not a loopback address: other machines on the network can reach this "
                     "server, and it answers them all\n";
    std::cout << "listening on " << HostAndPort(host, bound) << std::endl;
    std::signal(SIGINT, [](int) { Interrupted() = true; });
    std::signal(SIGTERM, [](int) { Interrupted() = true; });
    while (!Interrupted()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}

}  // namespace nk::tools
