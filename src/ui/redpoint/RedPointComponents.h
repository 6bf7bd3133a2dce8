#pragma once
// Registers the red-point components so templates can create them by class name.

namespace Core {

void RegisterRedPointComponents();

}  // namespace Core
