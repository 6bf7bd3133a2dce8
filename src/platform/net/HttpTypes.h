#pragma once
// What a POST carries and what comes back; shared by the worker and its front ends.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nk {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpPost {
    std::string url;
    std::string body;
    HttpHeaders headers;
    long timeoutMs = 0;  // 0: no limit
};

struct HttpResult {
    // The server answered, whatever its status; false on a network error, time-out or cancel.
    bool completed = false;
    long status = 0;
    std::string body;
    std::string error;  // the transport's reason when not completed
};

// Runs on the main thread, never inside the call that posted.
using HttpDone = std::function<void(HttpResult&)>;

}  // namespace nk
