#pragma once
// Registers the view-cone components with the component registry for templates.

namespace Core {

void RegisterViewConeComponents();

}  // namespace Core
