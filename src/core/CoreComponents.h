#pragma once
// Registers the core components with the component registry so templates and scene
// data can create them by class name.

namespace Core {

void RegisterCoreComponents();

}  // namespace Core
