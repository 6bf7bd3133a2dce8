#pragma once
// Registers the online folder's components (the network front, the reporter).

namespace Core {

void RegisterOnlineComponents();

}  // namespace Core
