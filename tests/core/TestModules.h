#pragma once
// Stand-ins for the game's four modules, which live in other folders (this test binary
// links none of them), plus a module type for unslotted catalogue entries. Every module
// writes what happens to it into one journal; a value request answers with the module
// itself so a test can tell which instance a key reaches.

#include <string>
#include <vector>

#include "core/IModule.h"
#include "core/ModuleCatalog.h"

namespace coretest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class RecordingModule : public Core::IModule {
public:
    RecordingModule(Core::ModuleKey key, std::string name) : key_(key), name_(std::move(name)) {
        Journal().push_back("new " + name_);
    }
    void Init() override { Journal().push_back("init " + name_); }
    Core::ModuleKey GetModuleKey() const override { return key_; }
    void HandleModuleEvent(Core::ModuleEvent, const std::vector<std::any>&) override {
        Journal().push_back("event " + name_);
    }
    std::any HandleModuleValueEvent(Core::ModuleEvent, const std::vector<std::any>&) override {
        return static_cast<const RecordingModule*>(this);
    }
    void Save() override { Journal().push_back("save " + name_); }
    const std::string& name() const { return name_; }

private:
    Core::ModuleKey key_;
    std::string name_;
};

// An unslotted module class: each instantiation is its own class with its own key.
template <Core::ModuleKey Key, int Tag>
class ExtraModule final : public RecordingModule {
public:
    ExtraModule() : RecordingModule(Key, "Extra" + std::to_string(Tag)) {}
};

}  // namespace coretest

namespace Core {

class LoginModule final : public coretest::RecordingModule {
public:
    LoginModule() : RecordingModule(ModuleKey::Login, "Login") {}
};
class UserModule final : public coretest::RecordingModule {
public:
    UserModule() : RecordingModule(ModuleKey::User, "User") {}
};
class LevelModule final : public coretest::RecordingModule {
public:
    LevelModule() : RecordingModule(ModuleKey::Level, "Level") {}
};
class RoleModule final : public coretest::RecordingModule {
public:
    RoleModule() : RecordingModule(ModuleKey::Player, "Role") {}
};

}  // namespace Core

namespace coretest {

// The four game modules registered the way their folders do, out of slot order on purpose.
inline void RegisterStandInModules() {
    Core::ModuleCatalog& catalog = Core::ModuleCatalog::Instance();
    catalog.Add<Core::RoleModule>("RoleModule");
    catalog.Add<Core::LevelModule>("LevelModule");
    catalog.Add<Core::UserModule>("UserModule");
    catalog.Add<Core::LoginModule>("LoginModule");
}

inline void ResetModuleState() {
    Core::Modules::ResetForTests();
    Core::ModuleCatalog::ResetForTests();
    Journal().clear();
}

}  // namespace coretest
