#pragma once
// Registers the panels so their templates can create them by class name (the panel key).

namespace Core {

void RegisterPanelsComponents();

}  // namespace Core
