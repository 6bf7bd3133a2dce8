#pragma once
// The registry of long-lived modules: creates them from the module catalogue, keeps them
// for the whole run, initialises and saves them in registration order, and forwards keyed
// requests. The four game modules are also reached through typed slots:
//   Modules::Instance().UserModule->ChangeCurrency(...);

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "core/IModule.h"
#include "core/ModuleKey.h"
#include "core/OrderedMap.h"

namespace Core {

class LoginModule;
class UserModule;
class LevelModule;
class RoleModule;

class Modules {
public:
    static Modules& Instance();
    static void ResetForTests();

    // Empty until Init; filled in this declaration order.
    ::Core::LoginModule* LoginModule = nullptr;
    ::Core::UserModule* UserModule = nullptr;
    ::Core::LevelModule* LevelModule = nullptr;
    ::Core::RoleModule* RoleModule = nullptr;

    // Creates, registers and initialises every module; runs once per process.
    void Init();
    // Hook for registrations made by hand before the catalogue is read; none so far.
    void RegisterModule();
    // Fills each typed slot from the catalogue entry registered for it.
    void RegisterModulesReflection();
    // Registers under the module's key, replacing (not destroying) an earlier module.
    void AddModule(std::unique_ptr<IModule> module);

    // Dropped when no module has the key.
    void CallModuleEvent(ModuleKey key, ModuleEvent event, const std::vector<std::any>& args);
    // Empty when no module has the key or the module gives no result.
    std::any CallModuleValueEvent(ModuleKey key, ModuleEvent event,
                                  const std::vector<std::any>& args);
    // A result of another type than T throws std::bad_any_cast: a bug at the call site.
    template <class T>
    std::optional<T> CallModuleValueEvent(ModuleKey key, ModuleEvent event,
                                          const std::vector<std::any>& args) {
        std::any result = CallModuleValueEvent(key, event, args);
        if (!result.has_value()) return std::nullopt;
        return std::any_cast<T>(result);
    }

    void Save();

private:
    void DiscoverModules();

    OrderedMap<ModuleKey, IModule*> modulesDict_;
    std::vector<std::unique_ptr<IModule>> owned_;  // every module ever added, replaced ones too
    bool inited_ = false;
};

// Which typed slot of Modules holds a module class, and its place in declaration order.
template <class T>
struct ModuleSlot;
template <>
struct ModuleSlot<LoginModule> {
    static constexpr int kOrder = 0;
    static constexpr auto kMember = &Modules::LoginModule;
};
template <>
struct ModuleSlot<UserModule> {
    static constexpr int kOrder = 1;
    static constexpr auto kMember = &Modules::UserModule;
};
template <>
struct ModuleSlot<LevelModule> {
    static constexpr int kOrder = 2;
    static constexpr auto kMember = &Modules::LevelModule;
};
template <>
struct ModuleSlot<RoleModule> {
    static constexpr int kOrder = 3;
    static constexpr auto kMember = &Modules::RoleModule;
};
inline constexpr int kModuleSlotCount = 4;

}  // namespace Core
