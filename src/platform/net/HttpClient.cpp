/*
 * Turns a URL, body and headers into an HttpPost and queues it on the engine's shared HttpWorker.
 * Both public calls end in Send, which adds the headers; they differ in how the client's one
 * time-out is applied.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/net/HttpWorker.h"

namespace nk {

HttpClient::HttpClient(HttpHeaders defaultHeaders, std::chrono::milliseconds timeout)
    : defaultHeaders_(std::move(defaultHeaders)), timeout_(timeout) {}

void HttpClient::PostAsync(std::string url, std::string body, HttpDone done,
                           const HttpHeaders& headers) {
    HttpPost post;
    post.url = std::move(url);
    post.body = std::move(body);
    post.timeoutMs = static_cast<long>(timeout_.count());
    Send(std::move(post), std::move(done), headers);
}

void HttpClient::GetAsync(std::string url, HttpDone done, const HttpHeaders& headers,
                          std::shared_ptr<std::atomic<uint64_t>> received, uint64_t maxBytes) {
    HttpPost get;
    get.method = HttpMethod::Get;
    get.url = std::move(url);
    // Rounds up to whole seconds, so a short time-out never becomes 0, which would mean no limit:
    // 1500 ms gives 2, 200 ms gives 1. The total limit, timeoutMs, stays 0 for a GET.
    if (timeout_.count() > 0)
        get.stallSeconds = std::max<long>(1, static_cast<long>((timeout_.count() + 999) / 1000));
    get.received = std::move(received);
    get.maxBodyBytes = maxBytes;
    Send(std::move(get), std::move(done), headers);
}

void HttpClient::Send(HttpPost post, HttpDone done, const HttpHeaders& headers) {
    // Appends without looking for duplicates, so a name present in both lists is sent twice.
    post.headers = defaultHeaders_;
    post.headers.insert(post.headers.end(), headers.begin(), headers.end());
    Engine::Instance().Use<HttpWorker>().Post(std::move(post), std::move(done));
}

}  // namespace nk
