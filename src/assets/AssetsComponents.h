#pragma once
// Registers the components of this folder with the component registry, so object
// templates and scenes can create them by class name.

namespace Core {

void RegisterAssetsComponents();

}  // namespace Core
