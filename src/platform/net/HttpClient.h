#pragma once
// An HTTP client with its own default headers and time-out; POSTs run on the engine's
// HttpWorker and complete on the main thread. Callers whose callback may outlive what it
// touches must guard it themselves (the client keeps no record of its posts).

#include <chrono>
#include <string>

#include "platform/net/HttpTypes.h"

namespace nk {

class HttpClient {
public:
    HttpClient(HttpHeaders defaultHeaders, std::chrono::milliseconds timeout);

    // Default headers go first, then `headers`.
    void PostAsync(std::string url, std::string body, HttpDone done,
                   const HttpHeaders& headers = {});

    const HttpHeaders& defaultHeaders() const { return defaultHeaders_; }
    std::chrono::milliseconds timeout() const { return timeout_; }

private:
    HttpHeaders defaultHeaders_;
    std::chrono::milliseconds timeout_;
};

}  // namespace nk
