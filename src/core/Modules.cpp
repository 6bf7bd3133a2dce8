/*
 * Builds the modules from the catalogue and passes calls on to them by key. Init creates the
 * classes with a typed slot first, in slot order, then the remaining ones in catalogue order, and
 * initialises them only when all are registered, so a module's Init can already reach the others.
 * The slots and the dictionary hold raw pointers into owned_, which alone keeps the modules alive.
 */
#include "core/Modules.h"

#include "core/ModuleCatalog.h"
#include "platform/log/Log.h"

namespace Core {

Modules& Modules::Instance() {
    static Modules modules;
    return modules;
}

// The raw pointers go before owned_ destroys the modules, so none is left dangling.
void Modules::ResetForTests() {
    Modules& m = Instance();
    m.LoginModule = nullptr;
    m.UserModule = nullptr;
    m.LevelModule = nullptr;
    m.RoleModule = nullptr;
    m.modulesDict_.clear();
    m.owned_.clear();
    m.inited_ = false;
}

void Modules::Init() {
    if (inited_) {
        nk::Log::Warning("Modules.Init runs once per process; the second call is ignored");
        return;
    }
    // Set before any module code runs, so an Init call made from inside a module is ignored
    // instead of starting over.
    inited_ = true;
    RegisterModule();
    RegisterModulesReflection();
    DiscoverModules();
    // By index: a module's Init may still reach the registry.
    for (size_t i = 0; i < modulesDict_.size(); ++i) (modulesDict_.begin() + i)->second->Init();
}

void Modules::RegisterModule() {}

void Modules::RegisterModulesReflection() {
    const ModuleCatalog& catalog = ModuleCatalog::Instance();
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        const ModuleClass* entry = catalog.FindSlot(slot);
        // A slot with no registered class stays null.
        if (!entry) continue;
        std::unique_ptr<IModule> module = entry->create();
        // The slot is filled while the pointer is still at hand; moving the unique_ptr afterwards
        // does not move the module itself.
        entry->store(*this, module.get());
        AddModule(std::move(module));
    }
}

void Modules::DiscoverModules() {
    for (const ModuleClass& entry : ModuleCatalog::Instance().classes()) {
        // The patch runtime's forwarding class implements IModule but is no module.
        if (entry.className.find("Bridge") != std::string::npos) continue;
        // The key is known only from an instance, so a class already registered through its slot
        // is built once more here and the spare is destroyed at the end of the pass.
        std::unique_ptr<IModule> module = entry.create();
        if (!modulesDict_.contains(module->GetModuleKey())) AddModule(std::move(module));
    }
}

// The key and raw pointer are taken before ownership moves into owned_.
void Modules::AddModule(std::unique_ptr<IModule> module) {
    if (!module) return;
    modulesDict_.insert_or_assign(module->GetModuleKey(), module.get());
    owned_.push_back(std::move(module));
}

void Modules::CallModuleEvent(ModuleKey key, ModuleEvent event, const std::vector<std::any>& args) {
    auto it = modulesDict_.find(key);
    if (it != modulesDict_.end()) it->second->HandleModuleEvent(event, args);
}

std::any Modules::CallModuleValueEvent(ModuleKey key, ModuleEvent event,
                                       const std::vector<std::any>& args) {
    auto it = modulesDict_.find(key);
    if (it == modulesDict_.end()) return {};
    return it->second->HandleModuleValueEvent(event, args);
}

void Modules::Save() {
    for (size_t i = 0; i < modulesDict_.size(); ++i) (modulesDict_.begin() + i)->second->Save();
}

}  // namespace Core
