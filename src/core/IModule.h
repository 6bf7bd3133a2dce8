#pragma once
// A long-lived, scene-independent part of the game state (login flow, profile, level
// flow, player role), created and initialised once by Modules.

#include <any>
#include <vector>

#include "core/ModuleKey.h"

namespace Core {

class IModule {
public:
    virtual ~IModule() = default;
    // Called once, after every table and the run settings are loaded.
    virtual void Init() = 0;
    virtual ModuleKey GetModuleKey() const = 0;
    virtual void HandleModuleEvent(ModuleEvent event, const std::vector<std::any>& args) = 0;
    // An empty std::any stands for "no result".
    virtual std::any HandleModuleValueEvent(ModuleEvent event,
                                            const std::vector<std::any>& args) = 0;
    virtual void Save() = 0;
};

}  // namespace Core
