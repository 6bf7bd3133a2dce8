#include "CollectorServer.h"

#include <httplib.h>

#include <chrono>

#include "ConnectionThreads.h"
#include "CrossOrigin.h"
#include "LoopbackServer.h"

namespace collector {

CollectorServer::CollectorServer(ReportStore& store, CollectorOptions options)
    : store_(store), options_(options), server_(std::make_unique<httplib::Server>()) {
    // One request a connection: reports are few and far between, and a kept-alive
    // connection would hold Stop() for seconds.
    server_->set_keep_alive_max_count(1);
    nk::tools::LetIdleConnectionsGo(*server_);
    // Reports go as JSON; the attribution calls carry their key in Authorization. A preflight
    // is neither delayed nor stored.
    nk::tools::AnswerCrossOrigin(*server_,
                                 {options_.allowOrigin, "POST", "Content-Type, Authorization", ""});
    server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        if (options_.delayMs > 0)
            stopped_.wait_for(lock, std::chrono::milliseconds(options_.delayMs),
                              [this] { return stopping_; });
        if (stopping_) return;
        auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        store_.Add(now.count(), request.path, request.body, options_.status);
        response.status = options_.status;
        response.set_content(
            options_.status < 400 ? R"({"message":"ok"})" : R"({"message":"rejected"})",
            "application/json");
    });
}

CollectorServer::~CollectorServer() {
    Stop();
}

int CollectorServer::Start(int port, const std::string& host) {
    return nk::tools::StartListening(*server_, host, port, thread_);
}

void CollectorServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    server_->stop();
    // The joinable() test lets the destructor call Stop() again after an explicit call.
    if (thread_.joinable()) thread_.join();
}

}  // namespace collector
