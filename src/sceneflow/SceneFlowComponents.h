#pragma once
// Registers the scene-flow components so scene data can create them by class name.

namespace Core {

void RegisterSceneFlowComponents();

}  // namespace Core
