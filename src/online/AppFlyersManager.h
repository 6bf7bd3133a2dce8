#pragma once
// Starts the install-attribution SDK on phones and sends the game's attribution events; the
// first, "af_login", carries the advertising id. Other code sends through Instance:
//
//   if (AppFlyersManager::Instance) AppFlyersManager::Instance->SendMessage("af_res_click");

#include <any>
#include <map>
#include <string>

#include "platform/scene/Component.h"
#include "platform/sdk/ConversionDataReceiver.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class AppFlyersManager : public nk::Component, public nk::ConversionDataReceiver {
public:
    // The first manager; a second one stays in the scene but starts nothing.
    static AppFlyersManager* Instance;
    static void ResetForTests() { Instance = nullptr; }

    // Account settings of the build. Left empty in the scene data, they come from the run
    // settings (AfDevKey, AfAppId), which the environment may override.
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = false;
    static void Describe(nk::FieldList<AppFlyersManager>& fields);

    void SendGAID();
    // An event with no values. The SDK is asked whatever the platform; before it has
    // started (a desktop never starts it) the event is dropped with a log line.
    void SendMessage(const std::string& key);

    void OnCreate() override;
    void OnDestroy() override;
    void OnConversionDataSuccess(const std::map<std::string, std::string>& data) override;

private:
    void ConfigLoadedHandler(const std::any& payload);
    void StartSdk();
};

}  // namespace Core
