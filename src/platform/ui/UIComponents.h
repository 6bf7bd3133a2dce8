#pragma once
// Registers the UI toolkit's components with the component registry.

namespace nk {

void RegisterUIComponents();

}  // namespace nk
