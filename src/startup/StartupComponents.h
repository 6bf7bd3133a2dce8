#pragma once
// Registers the start-up component with the component registry for scene data.

namespace Core {

void RegisterStartupComponents();

}  // namespace Core
