#pragma once
// A loopback HTTP server that serves files and can cut every answer off after a number of
// body bytes, as a dropped mobile connection does; it honours "Range: bytes=N-" and
// "bytes=N-M" (206) or, when told to, ignores them (200 with the whole file). Written on raw
// sockets because an HTTP library would finish what it starts. One connection at a time, one
// request each.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackPeers.h"

namespace nktest {

class DroppingServer {
public:
    // `file(path)` gives the bytes served at a path ("/catalog.json"), nothing for a 404.
    explicit DroppingServer(std::function<std::optional<std::string>(const std::string&)> file)
        : file_(std::move(file)), fd_(ListenOnLoopback(port_)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~DroppingServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;

    // The next `times` answers longer than `bytes` send only that many body bytes, then the
    // connection closes.
    void DropAfter(uint64_t bytes, int times = INT_MAX) {
        dropAfter_ = bytes;
        dropsLeft_ = times;
    }
    void HonourRanges(bool honour) { honourRanges_ = honour; }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // "path range" of every request so far, range "-" when it asked for none.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd wait{fd_, POLLIN, 0};
            if (poll(&wait, 1, 20) <= 0) continue;
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            Serve(client);
            close(client);
        }
    }

    void Serve(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
        size_t pathStart = request.find(' ') + 1;
        std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        uint64_t from = 0;
        uint64_t to = UINT64_MAX;  // the last byte asked for
        std::string range = "-";
        size_t header = request.find("\r\nRange: bytes=");
        if (header != std::string::npos) {
            size_t start = header + 15;
            range = request.substr(start, request.find("\r\n", start) - start);
            from = std::stoull(range);
            if (range.back() != '-') to = std::stoull(range.substr(range.find('-') + 1));
        }
        const bool ranged = from > 0 || to != UINT64_MAX;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path + " " + range);
        }
        std::optional<std::string> bytes = file_(path);
        std::string head;
        std::string body;
        if (!bytes) {
            head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
        } else if (ranged && honourRanges_ && from < bytes->size()) {
            body = bytes->substr(from, to == UINT64_MAX ? std::string::npos : to - from + 1);
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) +
                   "-" + std::to_string(from + body.size() - 1) + "/" +
                   std::to_string(bytes->size()) +
                   "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        } else if (ranged && honourRanges_) {
            head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n";
        } else {
            body = *bytes;
            head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        if (body.size() > dropAfter_ && dropsLeft_ > 0) {
            --dropsLeft_;
            body.resize(dropAfter_);
        }
        std::string out = head + body;
        send(client, out.data(), out.size(), MSG_NOSIGNAL);
    }

    std::function<std::optional<std::string>(const std::string&)> file_;
    int port_ = 0;  // before fd_: the listening socket's start sets it
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> dropAfter_{UINT64_MAX};
    std::atomic<int> dropsLeft_{0};
    std::atomic<bool> honourRanges_{true};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace nktest
