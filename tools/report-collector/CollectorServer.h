#pragma once
// The report collector's HTTP side: on 127.0.0.1 (or another address), every POST (under
// "/api/s02/..." or any other path) is stored and answered with the configured status, after
// the configured delay; pages of `allowOrigin` may post too. Stop() cuts a delay short, so a
// test that asked for a silent server ends at once.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ReportStore.h"

namespace httplib {
class Server;
}

namespace collector {

struct CollectorOptions {
    int status = 200;
    int delayMs = 0;
    std::string allowOrigin = "*";  // "*": a page of any origin may post
};

class CollectorServer {
public:
    CollectorServer(ReportStore& store, CollectorOptions options);
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    // Port 0 picks a free one. Returns the port listened on, or -1 when it cannot bind.
    int Start(int port, const std::string& host = "127.0.0.1");
    void Stop();

private:
    ReportStore& store_;
    CollectorOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::mutex mutex_;  // the store, and the delay's wake-up
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace collector
