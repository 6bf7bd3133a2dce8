#pragma once
// What a request carries and what comes back; shared by the worker and its front ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nk {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Post, Get };

struct HttpPost {
    HttpMethod method = HttpMethod::Post;
    std::string url;
    std::string body;  // sent with a POST only
    HttpHeaders headers;
    long timeoutMs = 0;  // 0: no limit
    // 0: no limit; else the transfer gives up when it cannot connect or no byte has arrived
    // for this long (a long download has no sensible total time-out, a stalled one must end).
    long stallSeconds = 0;
    // When set, the worker adds every body byte as it arrives, so that the main thread can
    // show a long download's progress before it completes.
    std::shared_ptr<std::atomic<uint64_t>> received;
    // 0: no limit; else a body growing past this many bytes ends the transfer (not completed),
    // so that a wrong or hostile server cannot fill the device's memory.
    uint64_t maxBodyBytes = 0;
};

struct HttpResult {
    // The server answered, whatever its status; false on a network error, time-out or cancel.
    bool completed = false;
    long status = 0;    // also set when the connection dropped after the answer began
    std::string body;   // what arrived, including the part before a dropped connection
    std::string error;  // the transport's reason when not completed
};

// Runs on the main thread, never inside the call that posted.
using HttpDone = std::function<void(HttpResult&)>;

}  // namespace nk
