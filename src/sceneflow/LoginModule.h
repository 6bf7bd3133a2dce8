#pragma once
// The login flow: opens the login panel at start-up and again whenever the login scene has
// been loaded, and gives the scene manager a load function that reports ready about a
// second after each change. Its listeners stay registered for the whole run.

#include <any>
#include <string>
#include <vector>

#include "core/IModule.h"

namespace Core {

class LoginModule final : public IModule {
public:
    static inline const std::string kLoginPanel = "LoginPanel";

    void Init() override;
    ModuleKey GetModuleKey() const override { return ModuleKey::Login; }
    void HandleModuleEvent(ModuleEvent, const std::vector<std::any>&) override {}
    std::any HandleModuleValueEvent(ModuleEvent, const std::vector<std::any>&) override {
        return {};
    }
    void Save() override {}

    void OnSceneLoadBefore(const std::any& payload);
    void OnSceneLoaded(const std::any& payload);
    bool LoadResource();

    float loadTime() const { return LoadTime; }

private:
    void OpenLoginPanel();

    float LoadTime = 0;
};

}  // namespace Core
