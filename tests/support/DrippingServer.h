#pragma once
// A loopback HTTP server that serves the files of a folder, sending the bodies of chosen
// paths a byte at a time, ten bytes a second: a server slow enough that nothing fetched from
// it ever ends, yet never quiet long enough for a stall time-out.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "LoopbackServer.h"

namespace nktest {

class DrippingServer {
public:
    explicit DrippingServer(std::filesystem::path root) : root_(std::move(root)) {
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            if (request.path.find("..") != std::string::npos) {
                response.status = 404;
                return;
            }
            std::ifstream in(root_ / request.path.substr(1), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            if (!in) {
                response.status = 404;
                return;
            }
            auto body = std::make_shared<std::string>(bytes.str());
            if (!Drips(request.path)) {
                response.set_content(*body, "application/octet-stream");
                return;
            }
            response.set_content_provider(
                body->size(), "application/octet-stream",
                [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                    if (stopping_) return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return sink.write(body->data() + offset, 1);
                });
        });
        port_ = nk::tools::StartOnLoopback(server_, 0, thread_);
    }
    ~DrippingServer() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    DrippingServer(const DrippingServer&) = delete;
    DrippingServer& operator=(const DrippingServer&) = delete;

    // Paths starting with `prefix` ("/catalog.json", "/packages/") drip; "" drips none.
    void Drip(const std::string& prefix) {
        std::lock_guard lock(mutex_);
        prefix_ = prefix;
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    bool Drips(const std::string& path) {
        std::lock_guard lock(mutex_);
        return !prefix_.empty() && path.rfind(prefix_, 0) == 0;
    }

    std::filesystem::path root_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::string prefix_;
};

}  // namespace nktest
