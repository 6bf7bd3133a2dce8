#pragma once
// The game's network front: owns the one connector to the game server, made by Connect
// at start-up from the scene's `url`. The game has no game-server requests yet, so
// SendMsg and SendMsgResult send nothing; the reports go their own way (Reporter).

#include <memory>
#include <string>

#include "online/GameConnector.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core::NetWork {

class NetWorks : public nk::Component {
public:
    static NetWorks* Instance;
    static void ResetForTests() { Instance = nullptr; }

    // Base address with one "{0}" for the request path; empty: the run settings'
    // GameServerUrl.
    std::string url;
    ConnectType connectType = ConnectType::HTTP;

    // DisConnect also before Connect, or without a front.
    static NetState State();
    // Replaces any earlier connector with a new one for `url`, then connects it.
    static void Connect();
    static void CloseConnect();
    static void ReConnect();
    static void SendMsg(std::shared_ptr<IMessage> message, NetCallBack callBack);
    static void SendMsgResult(std::shared_ptr<IMessage> message, NetCallBack callBack,
                              NetCallBack failCallBack);

    GameConnector* connector() const { return connector_.get(); }

    void OnCreate() override;
    void OnDestroy() override;
    static void Describe(nk::FieldList<NetWorks>& fields);

private:
    std::unique_ptr<GameConnector> connector_;
    bool registered_ = false;
};

}  // namespace Core::NetWork
