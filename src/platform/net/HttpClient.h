#pragma once
// An HTTP client with its own default headers and time-out; requests run on the engine's
// HttpWorker and complete on the main thread. Callers whose callback may outlive what it
// touches must guard it themselves (the client keeps no record of its posts).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/HttpTypes.h"

namespace nk {

class HttpClient {
public:
    HttpClient(HttpHeaders defaultHeaders, std::chrono::milliseconds timeout);

    // Default headers go first, then `headers`.
    void PostAsync(std::string url, std::string body, HttpDone done,
                   const HttpHeaders& headers = {});
    // A GET; `received`, when set, counts the body's bytes as they arrive, and a body past
    // `maxBytes` (0: no limit) ends it. The time-out here is how long the transfer may go
    // without a byte (a long download has no sensible total).
    void GetAsync(std::string url, HttpDone done, const HttpHeaders& headers = {},
                  std::shared_ptr<std::atomic<uint64_t>> received = nullptr, uint64_t maxBytes = 0);

    const HttpHeaders& defaultHeaders() const { return defaultHeaders_; }
    std::chrono::milliseconds timeout() const { return timeout_; }

private:
    void Send(HttpPost post, HttpDone done, const HttpHeaders& headers);

    HttpHeaders defaultHeaders_;
    std::chrono::milliseconds timeout_;
};

}  // namespace nk
