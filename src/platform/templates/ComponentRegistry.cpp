/*
 * Keeps component descriptions in one list with two indexes into it, by class name and by C++
 * type, so that both kinds of lookup reach the same entry.
 */
#include "platform/templates/ComponentRegistry.h"

#include "platform/log/Log.h"

namespace nk {

const FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(std::type_index type, ComponentType info) {
    // Registering again (a second test, a second boot) replaces the entry in place.
    if (auto it = byName_.find(info.className); it != byName_.end()) {
        byType_[type] = it->second;
        types_[it->second] = std::move(info);
        return;
    }
    // Both indexes take the size before the push, which becomes the new entry's slot; the name
    // must be read before info is moved.
    byName_[info.className] = types_.size();
    byType_[type] = types_.size();
    types_.push_back(std::move(info));
}

const ComponentType* ComponentRegistry::Find(std::string_view className) const {
    auto it = byName_.find(std::string(className));
    return it == byName_.end() ? nullptr : &types_[it->second];
}

const ComponentType* ComponentRegistry::Find(const Component& component) const {
    // Matches the exact runtime type: a subclass that is not registered itself is not found
    // through its base.
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : &types_[it->second];
}

}  // namespace nk
