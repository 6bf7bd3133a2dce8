#pragma once
// Registers the online services' scene components with the template component registry.

namespace Core {

void RegisterOnlineComponents();

}  // namespace Core
