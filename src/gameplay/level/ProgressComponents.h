#pragma once
// Makes the level flow's components known to object templates ("MapController"). Call
// once at start-up.

namespace Core {

void RegisterProgressComponents();

}  // namespace Core
