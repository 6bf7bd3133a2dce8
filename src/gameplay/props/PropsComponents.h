#pragma once
// Makes the prop behaviours known to object templates ("Spinner"). Call once at start-up,
// before templates are read.

namespace Core {

void RegisterPropsComponents();

}  // namespace Core
