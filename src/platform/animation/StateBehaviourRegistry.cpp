/*
 * Keeps one table of factories by class name and makes a new instance on each request, remembering
 * unknown names so that each is logged once.
 */
#include "platform/animation/StateBehaviourRegistry.h"

#include "platform/log/Log.h"

namespace nk {

StateBehaviourRegistry::Table& StateBehaviourRegistry::table() {
    // Built on first use, so registrations made during static initialisation work whatever order
    // the source files initialise in.
    static Table t;
    return t;
}

void StateBehaviourRegistry::Add(std::string className, Factory factory) {
    Table& t = table();
    // Must come before the next line, which moves className away.
    t.reportedMissing.erase(className);
    t.factories[std::move(className)] = std::move(factory);
}

bool StateBehaviourRegistry::Contains(std::string_view className) {
    return table().factories.count(std::string(className)) != 0;
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view className) {
    Table& t = table();
    std::string name(className);
    auto it = t.factories.find(name);
    if (it != t.factories.end()) return it->second();
    if (t.reportedMissing.insert(name).second)
        Log::Error("Behaviour state class '" + name +
                   "' is not registered; states listing it "
                   "run without it");
    return nullptr;
}

}  // namespace nk
