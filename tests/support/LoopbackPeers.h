#pragma once
// Loopback peers for network tests: a port nothing listens on, a server that hangs, and
// clients that connect and say nothing.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace nktest {

// A socket listening on 127.0.0.1 at a free port, which `port` receives.
inline int ListenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 16);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

// A loopback port nothing listens on: connections are refused at once.
inline int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// A socket that listens but never accepts: the connection opens (the kernel completes it)
// and then nothing ever answers.
class SilentServer {
public:
    SilentServer() : fd_(ListenOnLoopback(port_)) {}
    ~SilentServer() { close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int port_ = 0;  // before fd_: the listening socket's start sets it
    int fd_ = -1;
};

// `count` connections to a loopback port that send nothing.
class IdleClients {
public:
    IdleClients(int port, int count) {
        for (int i = 0; i < count; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(port));
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                fds_.push_back(fd);
            else
                close(fd);
            // Paced as clients arrive: a burst faster than the server takes connections in
            // overflows the listening socket's short backlog and waits out a resent handshake.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // all taken in
    }
    ~IdleClients() {
        for (int fd : fds_) close(fd);
    }
    IdleClients(const IdleClients&) = delete;
    IdleClients& operator=(const IdleClients&) = delete;

    int connected() const { return static_cast<int>(fds_.size()); }

    // How many the server closed (each reads the end of the stream) within `limit`.
    int ClosedWithin(std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int closed = 0;
        for (int fd : fds_) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            char byte;
            if (poll(&wait, 1, std::max<int>(0, int(left.count()))) == 1 &&
                recv(fd, &byte, 1, 0) == 0)
                ++closed;
        }
        return closed;
    }

private:
    std::vector<int> fds_;
};

}  // namespace nktest
