#include "platform/net/HttpClient.h"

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
    post.headers = defaultHeaders_;
    post.headers.insert(post.headers.end(), headers.begin(), headers.end());
    post.timeoutMs = static_cast<long>(timeout_.count());
    Engine::Instance().Use<HttpWorker>().Post(std::move(post), std::move(done));
}

}  // namespace nk
