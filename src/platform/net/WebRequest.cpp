/*
 * Collects the URL, body and headers, hands them to the HTTP worker once, and receives the answer
 * through a state block shared with the completion callback.
 */
#include "platform/net/WebRequest.h"

#include <cassert>

#include "platform/engine/Engine.h"
#include "platform/net/HttpWorker.h"

namespace nk {

WebRequest::WebRequest(std::string url, std::string body) {
    post_.url = std::move(url);
    post_.body = std::move(body);
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    assert(!sent_ && "headers are fixed once the request is sent");
    post_.headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::Send() {
    assert(!sent_ && "a web request is sent once");
    if (sent_) return;
    sent_ = true;
    post_.timeoutMs = timeoutSeconds_ * 1000L;
    // The callback holds its own reference to the state, so it can write the answer even after
    // this object is gone. The post is moved out here.
    Engine::Instance().Use<HttpWorker>().Post(std::move(post_),
                                              [state = state_](HttpResult& result) {
                                                  state->result = std::move(result);
                                                  state->done = true;
                                              });
}

}  // namespace nk
