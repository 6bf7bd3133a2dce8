#pragma once
// The game server over HTTP: each message is one POST to the base address with the
// message's path in its "{0}". There is no standing connection, so Connect and its kin do
// nothing. Replies and failures are handled on the main thread (the HTTP client hands its
// completions there); a connector dropped with posts in flight ignores their answers.

#include <memory>
#include <string>

#include "assets/CachePool.h"
#include "online/GameConnector.h"
#include "online/HttpResMessage.h"
#include "platform/net/HttpClient.h"

namespace Core::NetWork {

class HttpConnector final : public GameConnector {
public:
    explicit HttpConnector(std::string baseUrl);

    void Connect() override {}
    void SendMessage(std::shared_ptr<IMessage>, NetCallBack) override {}
    // `message` must be an HttpReqMessage. `callBack` gets the reply when its "message" is
    // "ok"; `failCallBack` gets `message` when no answer came. A reply that is not a JSON
    // object, or not "ok", calls neither (both are logged).
    void SendMessage(std::shared_ptr<IMessage> message, NetCallBack callBack,
                     NetCallBack failCallBack) override;
    void CloseConnect() override {}
    void ReConnect() override {}

    const nk::HttpClient& client() const { return client_; }
    const std::string& baseUrl() const { return baseUrl_; }

private:
    void HandleReply(const std::string& url, const std::string& body, const NetCallBack& callBack);

    CachePool<HttpResMessage> messagePool_;
    std::string baseUrl_;
    nk::HttpClient client_;
    // Completions check it: a connector replaced while a post is out is gone by then.
    std::shared_ptr<HttpConnector*> self_ = std::make_shared<HttpConnector*>(this);
};

}  // namespace Core::NetWork
