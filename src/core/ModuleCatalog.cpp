/*
 * Keeps one process-wide list of module classes, built on first use and searched by linear scan.
 */
#include "core/ModuleCatalog.h"

namespace Core {

ModuleCatalog& ModuleCatalog::Instance() {
    static ModuleCatalog catalog;
    return catalog;
}

void ModuleCatalog::ResetForTests() {
    Instance().classes_.clear();
}

// Overwriting in place keeps the entry's position, so registering a name again does not change the
// order in which Modules creates its modules.
void ModuleCatalog::Add(ModuleClass entry) {
    for (ModuleClass& existing : classes_) {
        if (existing.className == entry.className) {
            existing = std::move(entry);
            return;
        }
    }
    classes_.push_back(std::move(entry));
}

const ModuleClass* ModuleCatalog::FindSlot(int slot) const {
    for (const ModuleClass& entry : classes_)
        if (entry.slot == slot) return &entry;
    return nullptr;
}

}  // namespace Core
