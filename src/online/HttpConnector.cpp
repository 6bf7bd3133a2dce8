/*
 * SendMessage posts a request's body and leaves a completion that either announces the failure or
 * passes the answer to HandleReply, which parses it into a pooled message. State reads Connecting
 * while a post is out, Connected while its reply is handled and DisConnect afterwards. All posts
 * share that one field, so with several in flight it shows only the latest change.
 */
#include "online/HttpConnector.h"

#include <chrono>

#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/TextFormat.h"
#include "online/HttpReqMessage.h"

namespace Core::NetWork {

HttpConnector::HttpConnector(std::string baseUrl)
    : messagePool_(0),
      baseUrl_(std::move(baseUrl)),
      client_({{"Accept", "application/json;odata=verbose"}, {"Connection", "close"}},
              std::chrono::seconds(100)) {}

void HttpConnector::SendMessage(std::shared_ptr<IMessage> message, NetCallBack callBack,
                                NetCallBack failCallBack) {
    auto request = std::dynamic_pointer_cast<HttpReqMessage>(message);
    if (!request) {
        LogUtil::LogError("HttpConnector: only HttpReqMessage can be sent over HTTP");
        return;
    }
    State = NetState::Connecting;
    // A base of "host/{0}" and the path "api/x" give "host/api/x".
    std::string url = Format(baseUrl_, request->extendUrl());
    client_.PostAsync(
        url, request->GetContent(),
        [self = std::weak_ptr<HttpConnector*>(self_), request, url, callBack = std::move(callBack),
         failCallBack = std::move(failCallBack)](nk::HttpResult& result) {
            // The lambda holds a weak pointer to self_, which dies with the connector; a captured
            // this would dangle once the connector was replaced.
            std::shared_ptr<HttpConnector*> alive = self.lock();
            if (!alive) return;
            HttpConnector& connector = **alive;
            if (!result.completed) {
                connector.State = NetState::DisConnect;
                if (failCallBack) failCallBack(*request);
                // Set after failCallBack has run and before the event, so ConnectFail listeners
                // receive a request that is ready to be sent again.
                request->callBack = callBack;
                EventManager::Instance().Dispatch(EventType::ConnectFail, request);
                return;
            }
            connector.State = NetState::Connected;
            connector.HandleReply(url, result.body, callBack);
        });
}

void HttpConnector::HandleReply(const std::string& url, const std::string& body,
                                const NetCallBack& callBack) {
    std::shared_ptr<HttpResMessage> reply = messagePool_.Get();
    if (!reply->SetData(body)) {
        LogUtil::LogErrorFormat("reply from {0} is not a JSON object", url);
    } else if (reply->IsSuccess()) {
        if (callBack) callBack(*reply);
    } else {
        LogUtil::LogErrorFormat("error message {0}", reply->Error());
    }
    // The reply returns to the pool for reuse, so a callback must copy what it needs and not keep
    // the reference.
    messagePool_.ReturnObj(std::move(reply));
    State = NetState::DisConnect;
}

}  // namespace Core::NetWork
