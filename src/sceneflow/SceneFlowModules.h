#pragma once
// Adds the login module to the module catalogue (it fills the LoginModule slot).

namespace Core {

void RegisterSceneFlowModules();

}  // namespace Core
