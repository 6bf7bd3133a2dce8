#pragma once
// What the development servers (report-collector, content-server) share: an httplib server
// listening on 127.0.0.1 on a thread of its own, and a main that serves until interrupted.
//
//   int bound = nk::tools::StartOnLoopback(*server_, port, thread_);   // -1: cannot listen
//   return nk::tools::ServeUntilSignal("content-server", bound, port);  // after Start

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

namespace nk::tools {

// Port 0 takes any free one. Returns the port, or -1.
inline int StartOnLoopback(httplib::Server& server, int port, std::thread& thread) {
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                          : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) return -1;
    thread = std::thread([&server] { server.listen_after_bind(); });
    // This httplib has no wait-until-ready; listening starts within moments of the bind.
    for (int waited = 0; !server.is_running(); ++waited) {
        if (waited == 5000) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return bound;
}

inline std::atomic<bool>& Interrupted() {
    static std::atomic<bool> interrupted{false};
    return interrupted;
}

// Prints "listening on 127.0.0.1:PORT" and returns 0 once SIGINT or SIGTERM arrives; when the
// server did not start (`bound` < 0), says so and returns 1.
inline int ServeUntilSignal(const char* tool, int bound, int port) {
    if (bound < 0) {
        std::cerr << tool << ": cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << bound << std::endl;
    std::signal(SIGINT, [](int) { Interrupted() = true; });
    std::signal(SIGTERM, [](int) { Interrupted() = true; });
    while (!Interrupted()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}

}  // namespace nk::tools
