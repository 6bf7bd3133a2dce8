#pragma once
// Behaviour state classes by the names that animator controllers list them under:
//   nk::StateBehaviourRegistry::Register<GuardPatrolState>("GuardPatrolState");
// Registering a name again replaces its class.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "platform/animation/StateBehaviour.h"

namespace nk {

class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

    template <class T>
    static void Register(std::string className) {
        static_assert(std::is_base_of_v<StateBehaviour, T>);
        Add(std::move(className), [] { return std::make_unique<T>(); });
    }
    static void Add(std::string className, Factory factory);
    static bool Contains(std::string_view className);

    // A new instance, or null for a name nobody registered; that is logged as an error
    // the first time the name is asked for, not for every animator that lists it.
    static std::unique_ptr<StateBehaviour> Create(std::string_view className);

private:
    struct Table {
        std::unordered_map<std::string, Factory> factories;
        std::unordered_set<std::string> reportedMissing;
    };
    static Table& table();
};

}  // namespace nk
