#pragma once
// Registers the screen-adaptation components so templates can create them by class name.

namespace Core {

void RegisterAdaptComponents();

}  // namespace Core
