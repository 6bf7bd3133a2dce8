#pragma once
// Adds the modules of the profile and level flow to the module catalogue.

namespace Core {

void RegisterProgressModules();

}  // namespace Core
