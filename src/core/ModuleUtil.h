#pragma once
// Keyed module requests for any object to make on itself; the caller is only there so
// call sites read like the object asking.

#include <any>
#include <optional>
#include <vector>

#include "core/Modules.h"

namespace Core {

class ModuleUtil {
public:
    static void CallModuleEvent(const void* /*caller*/, ModuleKey key, ModuleEvent event,
                                const std::vector<std::any>& args) {
        Modules::Instance().CallModuleEvent(key, event, args);
    }
    template <class T>
    static std::optional<T> CallModuleValueEvent(const void* /*caller*/, ModuleKey key,
                                                 ModuleEvent event,
                                                 const std::vector<std::any>& args) {
        return Modules::Instance().template CallModuleValueEvent<T>(key, event, args);
    }
};

}  // namespace Core
