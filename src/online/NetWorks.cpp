/*
 * Gives static access to the connector held by the single registered NetWorks component. Connect
 * builds the connector and must come first: until then State reports DisConnect, and CloseConnect
 * and ReConnect do nothing.
 */
#include "online/NetWorks.h"

#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "core/LogUtil.h"
#include "core/SingleInstance.h"
#include "online/HttpConnector.h"
#include "platform/scene/Scene.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core::NetWork {

NetWorks* NetWorks::Instance = nullptr;

void NetWorks::Describe(nk::FieldList<NetWorks>& fields) {
    fields.Field("url", &NetWorks::url).Field("connectType", &NetWorks::connectType);
}

void NetWorks::OnCreate() {
    registered_ = ClaimSingleInstance(this, Instance);
}

void NetWorks::OnDestroy() {
    // A component whose claim failed must leave the pointer to the one that holds it.
    if (registered_ && Instance == this) Instance = nullptr;
}

NetState NetWorks::State() {
    if (!Instance || !Instance->connector_) return NetState::DisConnect;
    return Instance->connector_->State;
}

void NetWorks::Connect() {
    if (!Instance) {
        LogUtil::LogError("NetWorks.Connect: there is no NetWorks in the scene");
        return;
    }
    // The game server's address is a build setting; scene data may name another.
    if (Instance->url.empty() && DataManager::Setting)
        Instance->url = DataManager::Setting->GameServerUrl;
    // The assignment destroys any earlier connector, so a pointer taken from connector() does not
    // survive a second Connect. The url filled in above stays in the component and is used again.
    if (Instance->connectType == ConnectType::HTTP)
        Instance->connector_ = std::make_unique<HttpConnector>(Instance->url);
    if (Instance->connector_) Instance->connector_->Connect();
}

void NetWorks::CloseConnect() {
    if (Instance && Instance->connector_) Instance->connector_->CloseConnect();
}

void NetWorks::ReConnect() {
    if (Instance && Instance->connector_) Instance->connector_->ReConnect();
}

void NetWorks::SendMsg(std::shared_ptr<IMessage>, NetCallBack) {}

void NetWorks::SendMsgResult(std::shared_ptr<IMessage>, NetCallBack, NetCallBack) {}

}  // namespace Core::NetWork
