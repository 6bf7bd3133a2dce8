#pragma once
// Every module class the program defines, in the order registered. Each game folder that
// defines modules provides a registration function that adds them:
//   void RegisterProgressModules() {
//       ModuleCatalog::Instance().Add<UserModule>("UserModule");
//   }
// A class with a typed slot in Modules (see ModuleSlot) is recorded with that slot.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IModule.h"
#include "core/Modules.h"

namespace Core {

struct ModuleClass {
    std::string className;
    std::function<std::unique_ptr<IModule>()> create;
    int slot = -1;  // ModuleSlot<T>::kOrder, or -1 for a class without a slot
    // Stores an instance made by `create` into its slot.
    void (*store)(Modules& modules, IModule* module) = nullptr;
};

class ModuleCatalog {
public:
    static ModuleCatalog& Instance();
    static void ResetForTests();

    // Adding a class name again replaces its entry in place.
    template <class T>
    requires std::derived_from<T, IModule> && std::default_initializable<T>
    void Add(std::string className) {
        ModuleClass entry{std::move(className), [] { return std::make_unique<T>(); }};
        if constexpr (requires { ModuleSlot<T>::kOrder; }) {
            entry.slot = ModuleSlot<T>::kOrder;
            entry.store = [](Modules& modules, IModule* module) {
                modules.*ModuleSlot<T>::kMember = static_cast<T*>(module);
            };
        }
        Add(std::move(entry));
    }

    const std::vector<ModuleClass>& classes() const { return classes_; }
    // The first entry registered for the slot, or nullptr.
    const ModuleClass* FindSlot(int slot) const;

private:
    void Add(ModuleClass entry);
    std::vector<ModuleClass> classes_;
};

}  // namespace Core
