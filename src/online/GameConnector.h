#pragma once
// A connection to the game server, whatever carries it. A callback gets the message it is
// about: the reply on success, the request that was sent on failure.

#include <functional>
#include <memory>

#include "online/IMessage.h"
#include "online/NetState.h"

namespace Core::NetWork {

using NetCallBack = std::function<void(IMessage&)>;

class GameConnector {
public:
    virtual ~GameConnector() = default;

    NetState State = NetState::DisConnect;

    virtual void Connect() = 0;
    virtual void SendMessage(std::shared_ptr<IMessage> message, NetCallBack callBack) = 0;
    virtual void SendMessage(std::shared_ptr<IMessage> message, NetCallBack callBack,
                             NetCallBack failCallBack) = 0;
    virtual void CloseConnect() = 0;
    virtual void ReConnect() = 0;
};

}  // namespace Core::NetWork
