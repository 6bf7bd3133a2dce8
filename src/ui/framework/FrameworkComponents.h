#pragma once
// Registers the UI framework's components so scene data and templates can create them.

namespace Core {

void RegisterFrameworkComponents();

}  // namespace Core
