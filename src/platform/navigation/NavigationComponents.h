#pragma once
// Makes the navigation agent known to object templates as "NavMeshAgent"; call once at
// start-up, before templates are read.

namespace nk {

void RegisterNavigationComponents();

}  // namespace nk
