#include "online/AppFlyersManager.h"

#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "core/LogUtil.h"
#include "online/MonoUtil.h"
#include "online/PlatformUtil.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AttributionClient.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

AppFlyersManager* AppFlyersManager::Instance = nullptr;

void AppFlyersManager::Describe(nk::FieldList<AppFlyersManager>& fields) {
    fields.Field("devKey", &AppFlyersManager::devKey)
        .Field("appID", &AppFlyersManager::appID)
        .Field("isDebug", &AppFlyersManager::isDebug)
        .Field("getConversionData", &AppFlyersManager::getConversionData);
}

void AppFlyersManager::OnCreate() {
    if (Instance) {
        // The SDK is one per process and started by the first manager; starting it again
        // would count a second login.
        LogUtil::LogWarning("AppFlyers: a manager is active already; this one sends only");
        return;
    }
    Instance = this;
    if (!PlatformUtil::IsMobliePlatform()) return;
    // The manager is active before start-up has read the run settings, which hold the
    // endpoint and the account keys: the SDK starts the moment they are there.
    if (DataManager::Setting)
        StartSdk();
    else
        MonoUtil::AddListener(this, EventType::ConfigLoaded,
                              Listener::Of(this, &AppFlyersManager::ConfigLoadedHandler));
}

void AppFlyersManager::OnDestroy() {
    MonoUtil::RemoveListener(this, EventType::ConfigLoaded,
                             Listener::Of(this, &AppFlyersManager::ConfigLoadedHandler));
    if (auto* client = nk::Engine::Instance().Find<nk::AttributionClient>())
        client->ForgetReceiver(this);
    if (Instance == this) Instance = nullptr;
}

void AppFlyersManager::ConfigLoadedHandler(const std::any&) {
    MonoUtil::RemoveListener(this, EventType::ConfigLoaded,
                             Listener::Of(this, &AppFlyersManager::ConfigLoadedHandler));
    StartSdk();
}

void AppFlyersManager::StartSdk() {
    const GameSetting* setting = DataManager::Setting.get();
    if (devKey.empty() && setting) devKey = setting->AfDevKey;
    if (appID.empty() && setting) appID = setting->AfAppId;
    nk::AttributionClient& sdk = nk::Engine::Instance().Use<nk::AttributionClient>();
    sdk.SetIsDebug(isDebug);
    sdk.SetEndpoint(setting ? setting->AfEndpoint : std::string());
    sdk.InitSdk(devKey, appID, getConversionData ? this : nullptr);
    LogUtil::Log("AppFlyers: starting with key " + GameSetting::Masked(devKey) + " for app " +
                 GameSetting::Masked(appID));
    sdk.StartSdk();
    SendGAID();
}

void AppFlyersManager::SendGAID() {
    std::string id = PlatformUtil::GetAdvertisingID();
    nk::Engine::Instance().Use<nk::AttributionClient>().SendEvent("af_login", {{"af_LoginId", id}});
    LogUtil::Log("send gaid=" + id);
}

void AppFlyersManager::SendMessage(const std::string& key) {
    nk::Engine::Instance().Use<nk::AttributionClient>().SendEvent(key, {});
}

void AppFlyersManager::OnConversionDataSuccess(const std::map<std::string, std::string>& data) {
    // The game does nothing with the attribution; a debug line shows that it arrived.
    auto status = data.find("af_status");
    LogUtil::LogDebug("AppFlyers: conversion data, af_status=" +
                      (status == data.end() ? std::string("?") : status->second));
}

}  // namespace Core
